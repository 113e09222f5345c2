// The menu's leaderboard window in the page: a touch on "Leaderboards" opens it, the browser's fetch
// brings the board from the page's own server, and the board is kept as the cached copy in the
// page's stored settings.
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { Browser } from './lib/browser.mjs';
import { scratchDir } from './lib/processes.mjs';
import { pageQuery } from './lib/scripted.mjs';
import { waitFor } from './lib/wait.mjs';

const kPrefs = '/home/web_user/.local/share/bubbles/prefs.db';
// "Leaderboards" in the menu's grid (beside "Daily"), on the 540 x 960 reference screen.
const kLeaderboardsButton = { x: 393, y: 550 };

// One stored setting's text as the page's file system holds it, or null.
async function storedText(tab, key) {
  const files = await tab.page.evaluate((db) => {
    const read = (name) => {
      try { return Array.from(FS.readFile(name)); } catch { return null; }
    };
    return typeof FS === 'object' ? { db: read(db), wal: read(`${db}-wal`) } : {};
  }, kPrefs);
  if (!files.db) return null;
  const dir = scratchDir('prefs');
  try {
    writeFileSync(path.join(dir, 'prefs.db'), Buffer.from(files.db));
    if (files.wal) writeFileSync(path.join(dir, 'prefs.db-wal'), Buffer.from(files.wal));
    const out = execFileSync('sqlite3', [path.join(dir, 'prefs.db'), `SELECT value FROM prefs WHERE key = '${key}'`],
                             { encoding: 'utf8' }).trim();
    return out || null;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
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
