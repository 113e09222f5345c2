// A setting changed in the page survives a reload: the browser's IndexedDB keeps the settings file.
import path from 'node:path';

import { Browser } from './lib/browser.mjs';
import { pageQuery } from './lib/scripted.mjs';
import { queryStoredPrefs } from './lib/stored_prefs.mjs';
import { waitFor } from './lib/wait.mjs';

// The stored settings' keys, or null while there is no settings file yet.
async function storedKeys(tab) {
  const out = await queryStoredPrefs(tab, 'SELECT key FROM prefs ORDER BY key');
  return out === null ? null : out.split('\n').filter(Boolean);
}

const syncing = (tab) => tab.page.evaluate(() => Boolean(Module.bubblesSyncing || Module.bubblesSyncAgain));

export const tests = [{
  name: 'the language chosen in the settings is still chosen after a reload',
  async run(ctx) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.newPage();
      const url = `${ctx.server.origin}/play/bubbles.html${pageQuery({
        scene: 'TapGame', refill: 'off', 'unlimited-time': true, board: '0:0=0;0:1=0;1:0=1;1:1=2;' })}`;
      await tab.open(url);
      // A first start takes the browser's language, English here.
      const first = await waitFor('the first-run language to be stored',
                                  async () => (await storedKeys(tab))?.includes('LangEN') && storedKeys(tab));
      if (first.includes('LangGER')) throw new Error(`a fresh profile already holds German: ${first}`);

      // The settings by keyboard: Escape opens them, Tab goes over the two volume sliders to the language.
      const board = await tab.restingPicture('the board at rest');
      await tab.page.keyboard.press('Escape');
      let shown = await tab.changedPicture('the settings window to open', board, 200, 20000);
      // One key a frame at most: each Tab waits for the focus ring to move.
      for (let i = 0; i < 3; ++i) {
        await tab.page.keyboard.press('Tab');
        shown = await tab.changedPicture(`the focus ring to move (Tab ${i + 1})`, shown, 20);
      }
      await tab.page.keyboard.press('Enter');
      await waitFor('German to be stored and written through', async () => {
        const keys = await storedKeys(tab);
        return keys?.includes('LangGER') && !keys.includes('LangEN') && !(await syncing(tab));
      }, { timeoutMs: 15000, everyMs: 100 });
      await tab.canvasPicture(path.join(ctx.outDir, 'settings-german.png'));

      await tab.page.reload({ waitUntil: 'load' });
      // The run starts once the stored settings are read back; it then opens (and keeps) them.
      const keys = await waitFor('the settings after the reload', async () => {
        const started = await tab.page.evaluate(() => window.bubblesDraws > 0);
        return started && storedKeys(tab);
      }, { timeoutMs: 30000, everyMs: 100 });
      if (!keys.includes('LangGER') || keys.includes('LangEN'))
        throw new Error(`after the reload the settings hold ${keys.join(', ')}`);
      if (tab.errors.length) throw new Error(`the page threw: ${tab.errors.join('; ')}`);
      ctx.note(`settings: after the reload the stored keys are ${keys.join(', ')}`);
    } finally {
      await browser.close();
    }
  },
}];
