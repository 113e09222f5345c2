// One headless Chromium with a fresh profile per test, driven through the DevTools protocol.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import puppeteer from 'puppeteer-core';

import { decodePng } from './png.mjs';
import { scratchDir } from './processes.mjs';
import { waitFor } from './wait.mjs';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not on PATH */ }
  }
  throw new Error('no chromium on PATH; set CHROMIUM to the browser to use');
}

// A portrait phone-sized window, as the game is laid out for.
export const kViewport = { width: 450, height: 800, hasTouch: true };

const kFlags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export class Browser {
  static async launch() {
    const profile = scratchDir('profile');
    const browser = await puppeteer.launch({
      executablePath: findChromium(),
      headless: true,
      userDataDir: profile,
      // Chromium refuses to start its sandbox as root, and puppeteer does not turn it off by itself.
      args: [...kFlags, ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
             `--window-size=${kViewport.width},${kViewport.height}`],
      defaultViewport: kViewport,
      protocolTimeout: 60000,
    });
    return new Browser(browser, profile);
  }

  constructor(browser, profile) {
    this.browser = browser;
    this.profile = profile;
  }

  async newPage() {
    const page = await this.browser.newPage();
    const tab = new Tab(page);
    await tab.attach();
    return tab;
  }

  async close() {
    await this.browser.close();
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Tab {
  constructor(page) {
    this.page = page;
    this.console = [];  // { type, text } in the order the page wrote them
    this.errors = [];
  }

  async attach() {
    this.page.on('console', (m) => this.console.push({ type: m.type(), text: m.text() }));
    this.page.on('pageerror', (e) => this.errors.push(String(e)));
    // The first picture the page puts on its canvas, by the page's own clock (0 = navigation start), and
    // how many drawing calls it has made.
    await this.page.evaluateOnNewDocument(() => {
      window.bubblesDraws = 0;
      const mark = () => {
        if (window.bubblesFirstDrawMs === undefined) window.bubblesFirstDrawMs = performance.now();
        ++window.bubblesDraws;
      };
      for (const proto of [window.WebGLRenderingContext?.prototype, window.WebGL2RenderingContext?.prototype]) {
        if (!proto) continue;
        for (const name of ['drawArrays', 'drawElements']) {
          const original = proto[name];
          proto[name] = function (...args) { mark(); return original.apply(this, args); };
        }
      }
      for (const name of ['putImageData', 'drawImage']) {
        const proto = CanvasRenderingContext2D.prototype;
        const original = proto[name];
        proto[name] = function (...args) { if (this.canvas.id === 'canvas') mark(); return original.apply(this, args); };
      }
    });
  }

  // The lines the game printed (console.log), from the n-th on.
  logLines(from = 0) {
    return this.console.filter((m) => m.type === 'log').slice(from).map((m) => m.text);
  }

  async open(url) {
    this.console.length = 0;
    await this.page.goto(url, { waitUntil: 'load', timeout: 60000 });
  }

  // Waits until the run has ended (Module.bubblesExitCode set) and gives its code.
  async exitCode(timeoutMs) {
    return waitFor('the run to end (Module.bubblesExitCode)', async () => {
      const code = await this.page.evaluate(() => (typeof Module === 'object' ? Module.bubblesExitCode : undefined));
      return code === undefined ? null : { code };
    }, { timeoutMs, everyMs: 100 }).then((r) => r.code);
  }

  async canvasBox() {
    const box = await this.page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    return box;
  }

  // The canvas once it has been drawn and stays the same from one screenshot to the next.
  async restingPicture(what, timeoutMs = 30000) {
    let last = null;
    return waitFor(what, async () => {
      const drawn = await this.page.evaluate(() => window.bubblesDraws > 0);
      const now = drawn ? await this.canvasPicture() : null;
      const same = now && last && now.rgba.equals(last.rgba);
      last = now;
      return same ? now : null;
    }, { timeoutMs, everyMs: 150 });
  }

  // The canvas once it differs from `before` in more than `pixels` pixels.
  async changedPicture(what, before, pixels = 200, timeoutMs = 10000) {
    return waitFor(what, async () => {
      const now = await this.canvasPicture();
      let n = 0;
      for (let i = 0; i < now.rgba.length; i += 4) {
        if (now.rgba[i] !== before.rgba[i] || now.rgba[i + 1] !== before.rgba[i + 1] ||
            now.rgba[i + 2] !== before.rgba[i + 2]) ++n;
      }
      return n > pixels ? now : null;
    }, { timeoutMs, everyMs: 100 });
  }

  // The canvas as shown on the page, in CSS pixels; `file` also keeps the PNG.
  async canvasPicture(file) {
    const box = await this.canvasBox();
    const png = await this.page.screenshot({ type: 'png', clip: box, captureBeyondViewport: false, path: file });
    return decodePng(Buffer.from(png));
  }
}
