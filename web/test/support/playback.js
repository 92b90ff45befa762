// Runs in the page, in either host: records every buffer that starts playing
// (its length, its rate, its context's rate and state, its peak) in
// window.__played, and every unhandled rejection's reason in
// window.__rejections. The page looks up `start` on the prototype at each
// playback, so the record may begin at any time before the first strike.
export function recordPlayback() {
  window.__played = [];
  window.__rejections = [];
  window.addEventListener('unhandledrejection', (e) => window.__rejections.push(String(e.reason)));
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    let peak = 0;
    for (const x of this.buffer.getChannelData(0)) peak = Math.max(peak, Math.abs(x));
    window.__played.push({
      length: this.buffer.length,
      rate: this.buffer.sampleRate,
      context: this.context.sampleRate,
      state: this.context.state,
      peak,
    });
    return start.apply(this, args);
  };
}
