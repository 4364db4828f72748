// Stand-ins the page check needs from the browser, in place before the module
// runs: window.open records what it is given; a speech synthesis whose one
// German voice arrives 300 ms after the page (as real voices load late), which
// starts each utterance after 50 ms and ends it after 400 ms.
window.checkOpened = [];
window.open = function(url, target, features) {
  window.checkOpened.push([url, target, features]);
  return null;
};
window.checkSaid = [];
(function() {
  var voices = [];
  var listeners = [];
  var speaking = false;
  var synth = {
    getVoices: function() { return voices; },
    addEventListener: function(name, f) { if (name === 'voiceschanged') listeners.push(f); },
    speak: function(u) {
      window.checkSaid.push(u);
      speaking = true;
      setTimeout(function() { if (u.onstart) u.onstart({}); }, 50);
      setTimeout(function() { speaking = false; if (u.onend) u.onend({}); }, 400);
    },
    cancel: function() { speaking = false; },
    get speaking() { return speaking; },
    get pending() { return false; },
  };
  Object.defineProperty(window, 'speechSynthesis', {value: synth});
  window.SpeechSynthesisUtterance = function(text) { this.text = text; };
  setTimeout(function() {
    voices = [{name: 'Anna', lang: 'de-DE', localService: true, 'default': false}];
    listeners.forEach(function(f) { f(); });
  }, 300);
})();
