// Figures of the page, measured and reported (nothing here is asserted beyond the page working):
// the bytes a first visit transfers, the time to the title screen's first frame with a cold and a warm
// cache, and the tab's processor time while it rests on a screen.
import http from 'node:http';
import { readdirSync } from 'node:fs';

import { Browser } from './lib/browser.mjs';
import { kColours, looksLikeFirstScreen } from './lib/looks.mjs';
import { colourShares } from './lib/png.mjs';
import { waitFor } from './lib/wait.mjs';

function fetchBytes(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      let bytes = 0;
      res.on('data', (d) => { bytes += d.length; });
      res.on('end', () => resolve({ status: res.statusCode, encoding: res.headers['content-encoding'], bytes }));
    }).on('error', reject);
  });
}

// Milliseconds from navigation to the first draw call on the canvas, and to the first screenshot that
// shows the title's colours.
async function timeToTitle(tab, navigate) {
  const started = Date.now();
  await navigate();
  await waitFor('the title screen', async () => looksLikeFirstScreen(colourShares(await tab.canvasPicture(), kColours)),
                { timeoutMs: 30000, everyMs: 20 });
  const seenMs = Date.now() - started;
  const drawMs = await tab.page.evaluate(() => window.bubblesFirstDrawMs);
  return { drawMs, seenMs };
}

const kib = (n) => (n / 1024).toFixed(0);

export const tests = [{
  name: 'the page\'s transfer size, start-up time and idle processor time',
  async run(ctx) {
    let plain = 0, gzip = 0;
    const parts = [];
    for (const name of readdirSync(ctx.webDir)) {
      const url = `${ctx.server.origin}/play/${name}`;
      const raw = await fetchBytes(url, {});
      const packed = await fetchBytes(url, { 'Accept-Encoding': 'gzip' });
      if (raw.status !== 200 || packed.status !== 200) throw new Error(`${url}: ${raw.status}/${packed.status}`);
      plain += raw.bytes;
      gzip += packed.bytes;
      parts.push(`${name} ${kib(packed.bytes)}`);
    }
    ctx.note(`transfer: ${kib(gzip)} KiB with gzip (${kib(plain)} KiB without) for all files (${parts.join(', ')} KiB)`);

    const browser = await Browser.launch();
    try {
      const tab = await browser.newPage();
      const url = `${ctx.server.origin}/play/bubbles.html`;
      const cold = await timeToTitle(tab, () => tab.open(url));
      const warm = await timeToTitle(tab, () => tab.page.reload({ waitUntil: 'load' }));
      ctx.note(`first frame of the title screen: cold cache ${cold.drawMs?.toFixed(0)} ms to the first draw call, ` +
               `${cold.seenMs} ms until a screenshot shows it; warm cache ${warm.drawMs?.toFixed(0)} ms / ${warm.seenMs} ms`);

      // At rest on the screen the loader leads to: a second with almost no drawing.
      let draws = -1;
      await waitFor('a screen at rest', async () => {
        const now = await tab.page.evaluate(() => window.bubblesDraws);
        const resting = draws >= 0 && now - draws <= 2;
        draws = now;
        return resting;
      }, { timeoutMs: 20000, everyMs: 1000 });
      // Pictures and music made ahead of use run in the gaps between frames after the first screen: the
      // tab is idle once a second of it costs little.
      await waitFor('the start-up work to end', async () => {
        const m0 = await tab.page.metrics();
        await new Promise((resolve) => setTimeout(resolve, 1000));  // one measuring window
        const m1 = await tab.page.metrics();
        return m1.TaskDuration - m0.TaskDuration < 0.05;
      }, { timeoutMs: 60000, everyMs: 0 });
      const before = await tab.page.metrics();
      const t0 = Date.now();
      await new Promise((resolve) => setTimeout(resolve, 5000));  // the measuring window, not a wait for an event
      const after = await tab.page.metrics();
      const share = (after.TaskDuration - before.TaskDuration) / ((Date.now() - t0) / 1000);
      ctx.note(`idle tab: ${(share * 100).toFixed(1)} % of a core (TaskDuration over 5 s), ` +
               `${after.JSHeapUsedSize ? (after.JSHeapUsedSize / 1048576).toFixed(0) : '?'} MiB JS heap`);
    } finally {
      await browser.close();
    }
  },
}, {
  name: 'frame times while a tap game board falls in',
  async run(ctx) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.newPage();
      await tab.open(`${ctx.server.origin}/play/bubbles.html?scene=TapGame&seed=3`);
      await waitFor('the first frame', async () => (await tab.page.evaluate(() => window.bubblesDraws ?? 0)) > 0,
                    { timeoutMs: 30000, everyMs: 20 });
      // The board drops in over its first second or two: the gaps between 120 animation frames.
      const gaps = await tab.page.evaluate(() => new Promise((resolve) => {
        const out = [];
        let last = performance.now();
        const step = (t) => {
          out.push(t - last);
          last = t;
          if (out.length < 120) requestAnimationFrame(step); else resolve(out);
        };
        requestAnimationFrame(step);
      }));
      gaps.sort((a, b) => a - b);
      const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1);
      ctx.note(`board falling: frame gap median ${at(0.5)} ms, 95th percentile ${at(0.95)} ms, longest ${at(1)} ms`);
    } finally {
      await browser.close();
    }
  },
}];
