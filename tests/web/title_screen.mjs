// The page draws the title screen: the underwater background with the yellow "Bubbles" title.
import path from 'node:path';

import { Browser } from './lib/browser.mjs';
import { kColours, looksLikeFirstScreen } from './lib/looks.mjs';
import { colourShares } from './lib/png.mjs';
import { waitFor } from './lib/wait.mjs';

export const tests = [{
  name: 'the title screen is drawn',
  async run(ctx) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.newPage();
      await tab.open(`${ctx.server.origin}/play/bubbles.html`);
      const file = path.join(ctx.outDir, 'title.png');
      let last = null;
      try {
        await waitFor('the title screen\'s colours on the canvas', async () => {
          last = colourShares(await tab.canvasPicture(file), kColours);
          return looksLikeFirstScreen(last);
        }, { timeoutMs: 30000, everyMs: 100 });
      } catch (e) {
        throw new Error(`${e.message}; last colour shares ${JSON.stringify(last)}; page said:\n` +
                        tab.console.map((m) => `${m.type}: ${m.text}`).join('\n'));
      }
      if (tab.errors.length) throw new Error(`the page threw: ${tab.errors.join('; ')}`);
      ctx.note(`title screen: ${(last.blue * 100).toFixed(0)} % blue, ${(last.yellow * 100).toFixed(1)} % yellow; ` +
               `screenshot ${file}`);
    } finally {
      await browser.close();
    }
  },
}];
