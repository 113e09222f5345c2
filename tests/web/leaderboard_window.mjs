// The menu's leaderboard window in the page: a touch on "Leaderboards" opens it, the browser's fetch
// brings the board from the page's own server, and the board is kept as the cached copy in the
// page's stored settings.
import path from 'node:path';

import { Browser } from './lib/browser.mjs';
import { pageQuery } from './lib/scripted.mjs';
import { queryStoredPrefs, sqlText } from './lib/stored_prefs.mjs';
import { waitFor } from './lib/wait.mjs';

// "Leaderboards" in the menu's grid (beside "Daily"), on the 540 x 960 reference screen.
const kLeaderboardsButton = { x: 393, y: 550 };

// One stored setting's text as the page's file system holds it, or null.
async function storedText(tab, key) {
  const out = await queryStoredPrefs(tab, `SELECT value FROM prefs WHERE key = ${sqlText(key)}`);
  return out?.trim() || null;
}

export const tests = [{
  name: 'the leaderboard window opens from the menu and keeps the board it fetched',
  async run(ctx) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.newPage();
      await tab.open(`${ctx.server.origin}/play/bubbles.html${pageQuery({ scene: 'Menu' })}`);
      const menu = await tab.restingPicture('the menu at rest');
      const box = await tab.canvasBox();
      const scale = box.width / 540;
      await tab.page.touchscreen.tap(box.x + kLeaderboardsButton.x * scale, box.y + kLeaderboardsButton.y * scale);
      await tab.changedPicture('the leaderboard window to open', menu, 2000, 20000);
      const cached = await waitFor('the fetched board in the stored settings',
                                   async () => storedText(tab, 'GuestLeaderboard.tap.week'),
                                   { timeoutMs: 20000, everyMs: 200 });
      const board = JSON.parse(cached);
      if (board.mode !== 'tap' || board.period !== 'week' || !Array.isArray(board.entries))
        throw new Error(`the cached board is not the tap game's of this week: ${cached}`);
      const file = path.join(ctx.outDir, 'leaderboards.png');
      await tab.restingPicture('the leaderboard window at rest');
      await tab.canvasPicture(file);
      if (tab.errors.length) throw new Error(`the page threw: ${tab.errors.join('; ')}`);
      ctx.note(`leaderboards: the window fetched the tap game's board of this week (${board.entries.length} rows); ` +
               `screenshot ${file}`);
    } finally {
      await browser.close();
    }
  },
}];
