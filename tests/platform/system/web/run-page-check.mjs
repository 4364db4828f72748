// Serves the page check and the answers its requests want on 127.0.0.1 (a
// free port), opens it in headless chromium and passes on its lines; exits
// non-zero unless the page says every check passed and threw nothing.
//   node run-page-check.mjs <folder with index.html> <folder holding puppeteer-core>
import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [dir, modules] = process.argv.slice(2);
const puppeteer = createRequire(path.join(path.resolve(modules), 'x.js'))('puppeteer-core');
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const posts = [];
const server = http.createServer((req, res) => {
  const u = req.url;
  if (u === '/ok') return res.writeHead(200, {'Content-Type': 'text/plain'}), res.end('hello');
  if (u === '/fail') return res.writeHead(500), res.end('no');
  if (u === '/big') return res.writeHead(200, {'Content-Length': '4096'}), res.end('x'.repeat(4096));
  if (u === '/bigchunked') {  // no length: the cap must cut it as it comes
    res.writeHead(200);
    res.write('y'.repeat(3000));
    setTimeout(() => res.end('y'.repeat(3000)), 100);
    return;
  }
  if (u === '/slow') {
    const t = setTimeout(() => { res.writeHead(200); res.end('late'); }, 4000);
    req.on('close', () => clearTimeout(t));
    return;
  }
  if (u === '/events' && req.method === 'POST') {
    let body = '';
    req.on('data', c => body += c);
    req.on('end', () => {
      posts.push({type: req.headers['content-type'], body: JSON.parse(body)});
      res.writeHead(204);
      res.end();
    });
    return;
  }
  if (u === '/posted') return res.writeHead(200, {'Content-Type': 'application/json'}), res.end(JSON.stringify(posts));
  const file = path.join(dir, u === '/' ? 'index.html' : path.normalize(u).replace(/^(\.\.[\/\\])+/, ''));
  fs.readFile(file, (e, data) => {
    if (e) return res.writeHead(404), res.end();
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    res.end(data);
  });
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const port = server.address().port;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--no-sandbox', '--disable-gpu'],
});
let title = '';
let pageErrors = 0;  // a late callback into freed memory shows as one
try {
  const page = await browser.newPage();
  page.on('console', m => console.log(m.text()));
  page.on('pageerror', e => {
    ++pageErrors;
    console.log('page error: ' + e.message);
  });
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForFunction(() => document.title === 'passed' || document.title === 'failed', {timeout: 30000})
      .catch(e => console.log('the page did not finish: ' + e.message));
  title = await page.title();
} finally {
  await browser.close();
  server.close();
}
process.exit(title === 'passed' && pageErrors === 0 ? 0 : 1);
