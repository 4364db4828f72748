// Reads the rows of one table out of an SQLite database file (and its WAL
// journal, when there is one), so the browser tests can see what the game
// saved in the page's file system without a SQLite of their own.
// Read-only, table b-trees only, which is all the saved-data store has.

function varint(buf, pos) {
  let v = 0n;
  for (let i = 0; i < 9; i++) {
    const b = buf[pos + i];
    if (i === 8) return [(v << 8n) | BigInt(b), pos + 9];
    v = (v << 7n) | BigInt(b & 0x7f);
    if (!(b & 0x80)) return [v, pos + i + 1];
  }
  throw new Error("bad varint");
}
const num = (buf, pos) => {
  const [v, next] = varint(buf, pos);
  return [Number(v), next];
};

function pageReader(main, wal) {
  const pageSize = ((main[16] << 8) | main[17]) === 1 ? 65536 : (main[16] << 8) | main[17];
  const reserved = main[20];
  const pages = new Map();
  // The journal's pages that belong to a committed transaction win over the file's.
  if (wal && wal.length >= 32) {
    const dv = new DataView(wal.buffer, wal.byteOffset, wal.byteLength);
    const magic = dv.getUint32(0);
    if (magic === 0x377f0682 || magic === 0x377f0683) {
      const walPage = dv.getUint32(8);
      const salt1 = dv.getUint32(16);
      const salt2 = dv.getUint32(20);
      let pendingFrames = new Map();
      for (let off = 32; off + 24 + walPage <= wal.length; off += 24 + walPage) {
        if (dv.getUint32(off + 8) !== salt1 || dv.getUint32(off + 12) !== salt2) break;
        pendingFrames.set(dv.getUint32(off), wal.subarray(off + 24, off + 24 + walPage));
        if (dv.getUint32(off + 4) !== 0) {
          for (const [n, data] of pendingFrames) pages.set(n, data);
          pendingFrames = new Map();
        }
      }
    }
  }
  return {
    usable: pageSize - reserved,
    page(n) {
      if (pages.has(n)) return pages.get(n);
      const start = (n - 1) * pageSize;
      if (start + pageSize > main.length) throw new Error(`page ${n} is past the end of the file`);
      return main.subarray(start, start + pageSize);
    },
  };
}

function record(payload) {
  const [headerSize, p0] = num(payload, 0);
  const types = [];
  for (let p = p0; p < headerSize; ) {
    const [t, next] = num(payload, p);
    types.push(t);
    p = next;
  }
  const values = [];
  const dv = new DataView(payload.buffer, payload.byteOffset, payload.byteLength);
  let at = headerSize;
  for (const t of types) {
    if (t === 0) values.push(null);
    else if (t >= 1 && t <= 6) {
      const len = [0, 1, 2, 3, 4, 6, 8][t];
      let v = BigInt.asIntN(len * 8, [...payload.subarray(at, at + len)].reduce((a, b) => (a << 8n) | BigInt(b), 0n));
      values.push(Number(v));
      at += len;
    } else if (t === 7) {
      values.push(dv.getFloat64(at));
      at += 8;
    } else if (t === 8 || t === 9) values.push(t - 8);
    else {
      const len = (t - (t % 2 ? 13 : 12)) / 2;
      const bytes = payload.subarray(at, at + len);
      values.push(t % 2 ? new TextDecoder().decode(bytes) : Buffer.from(bytes));
      at += len;
    }
  }
  return values;
}

// Every row of the table b-tree at `root`, as arrays of column values.
function tableRows(db, root) {
  const rows = [];
  const U = db.usable;
  const walk = (n) => {
    const page = db.page(n);
    const h = n === 1 ? 100 : 0;
    const type = page[h];
    const cells = (page[h + 3] << 8) | page[h + 4];
    const headerLen = type === 0x05 ? 12 : 8;
    for (let i = 0; i < cells; i++) {
      const ptr = h + headerLen + 2 * i;
      let at = (page[ptr] << 8) | page[ptr + 1];
      if (type === 0x05) {
        walk(((page[at] << 24) | (page[at + 1] << 16) | (page[at + 2] << 8) | page[at + 3]) >>> 0);
        continue;
      }
      if (type !== 0x0d) throw new Error(`page ${n} is not a table page (type ${type})`);
      const [size, p1] = num(page, at);
      const [, p2] = varint(page, p1);
      const X = U - 35;
      let local = size;
      if (size > X) {
        const M = Math.floor(((U - 12) * 32) / 255) - 23;
        const K = M + ((size - M) % (U - 4));
        local = K <= X ? K : M;
      }
      const parts = [page.subarray(p2, p2 + local)];
      let got = local;
      let next = local < size ? new DataView(page.buffer, page.byteOffset).getUint32(p2 + local) : 0;
      while (got < size && next) {
        const o = db.page(next);
        const take = Math.min(U - 4, size - got);
        parts.push(o.subarray(4, 4 + take));
        got += take;
        next = new DataView(o.buffer, o.byteOffset).getUint32(0);
      }
      rows.push(record(Buffer.concat(parts)));
    }
    if (type === 0x05) walk(new DataView(page.buffer, page.byteOffset).getUint32(h + 8));
  };
  walk(root);
  return rows;
}

// The rows of table `name` in the database `main` (bytes), with its `wal`
// journal's committed pages (bytes, or null).
export function readTable(main, wal, name) {
  if (!main || main.length < 100 || new TextDecoder().decode(main.subarray(0, 15)) !== "SQLite format 3")
    throw new Error("not an SQLite database");
  const db = pageReader(main, wal);
  const master = tableRows(db, 1).find((r) => r[0] === "table" && r[1] === name);
  if (!master) throw new Error(`no table ${name}`);
  return tableRows(db, master[3]);
}
