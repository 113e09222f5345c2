// A finger on the page plays the tap game: the first touch selects a group, the second pops it.
import path from 'node:path';

import { Browser } from './lib/browser.mjs';
import { kColours } from './lib/looks.mjs';
import { colourShares } from './lib/png.mjs';
import { pageQuery } from './lib/scripted.mjs';
import { waitFor } from './lib/wait.mjs';

// Kind 0 is the red bubble, the only red on the screen; it stands in a pair in column 0, over the
// yellow and green groups that keep a move on the board once it is gone.
const kBoard = '0:0=0;0:1=1;0:2=2;1:0=0;1:1=1;1:2=2;2:0=2;2:1=1;2:2=1;';
const isRed = ([r, g, b]) => r > 170 && g < 90 && b < 90;

// Below the score bar, whose settings wheel is orange-red.
const boardArea = ({ width, height }) => [0, Math.round(height * 0.12), width, height];

// The red pixels' box on the board.
function redBox(picture) {
  const { width, height, rgba } = picture;
  let x0 = width, y0 = height, x1 = -1, y1 = -1, n = 0;
  for (let y = boardArea(picture)[1]; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (!isRed([rgba[i], rgba[i + 1], rgba[i + 2]])) continue;
      ++n;
      x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
    }
  }
  return n ? { x0, y0, x1, y1, n } : null;
}

function differingPixels(a, b, [x0, y0, x1, y1]) {
  let n = 0;
  for (let y = y0; y <= y1; ++y) {
    for (let x = x0; x <= x1; ++x) {
      const i = (y * a.width + x) * 4;
      if (Math.abs(a.rgba[i] - b.rgba[i]) + Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) +
          Math.abs(a.rgba[i + 2] - b.rgba[i + 2]) > 60) ++n;
    }
  }
  return n;
}

export const tests = [{
  name: 'touching a group selects it and touching it again pops it',
  async run(ctx) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.newPage();
      await tab.open(`${ctx.server.origin}/play/bubbles.html${pageQuery({
        scene: 'TapGame', seed: 1, refill: 'off', 'unlimited-time': true, board: kBoard })}`);
      const board = await tab.restingPicture('the board at rest');
      const box = redBox(board);
      if (!box) throw new Error('no red bubble on the board');
      const redBefore = colourShares(board, { red: isRed }, boardArea(board)).red;
      const bubbleRegion = [box.x0, box.y0, box.x1, box.y1];
      // The pair stands in a column: the upper bubble's centre is a quarter down the box.
      const canvas = await tab.canvasBox();
      const point = { x: canvas.x + (box.x0 + box.x1) / 2, y: canvas.y + box.y0 + (box.y1 - box.y0) / 4 };

      await tab.page.touchscreen.tap(point.x, point.y);
      // A selected group looks different (its ring), but is still there.
      await waitFor('the group to show as selected', async () => {
        const now = await tab.canvasPicture();
        return differingPixels(board, now, bubbleRegion) > 30 &&
               colourShares(now, { blue: kColours.blue }, bubbleRegion).blue < 0.5;
      }, { timeoutMs: 10000, everyMs: 100 });

      await tab.page.touchscreen.tap(point.x, point.y);
      const file = path.join(ctx.outDir, 'touch-popped.png');
      let shares = null;
      await waitFor('the red pair to be popped', async () => {
        const now = await tab.canvasPicture(file);
        shares = colourShares(now, { red: isRed }, boardArea(now));
        return shares.red < redBefore / 20;
      }, { timeoutMs: 10000, everyMs: 100 }).catch((e) => {
        throw new Error(`${e.message}: red share ${shares?.red} of ${redBefore} before`);
      });
      if (tab.errors.length) throw new Error(`the page threw: ${tab.errors.join('; ')}`);
      ctx.note(`touch: tapped (${point.x.toFixed(0)}, ${point.y.toFixed(0)}); red share ${(redBefore * 100).toFixed(2)} % -> ` +
               `${(shares.red * 100).toFixed(2)} %; screenshot ${file}`);
    } finally {
      await browser.close();
    }
  },
}];
