// A browser client plays a whole online match against a headless desktop client through the same
// server, and both end with the same result seen from either side.
import { Browser } from './lib/browser.mjs';
import { runNative } from './lib/processes.mjs';
import { nativeArgs, pageQuery } from './lib/scripted.mjs';
import { waitFor } from './lib/wait.mjs';

const kOpposite = { win: 'lose', lose: 'win', draw: 'draw' };

function events(lines) {
  return lines.filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
}

export const tests = [{
  name: 'a browser and a desktop client play a match to the same result',
  async run(ctx) {
    const host = `127.0.0.1:${ctx.server.port}`;
    const desktopLines = [];
    const desktop = runNative(ctx.game, nativeArgs({ scene: 'Matchmaking', server: host, autoplay: 'best',
                                                      seed: 5, 'print-state': true }),
                              { artCache: ctx.artCache, timeoutMs: 150000, onLine: (l) => desktopLines.push(l) });
    let desktopEnded = null;
    desktop.then((r) => { desktopEnded = r; }, (e) => { desktopEnded = { error: e }; });
    // The desktop opens the room, so the page joins it rather than opening one of its own.
    await waitFor('the desktop client to open a room', () => {
      if (desktopEnded) throw new Error(`the desktop client ended early: ${JSON.stringify(desktopEnded)}`);
      return events(desktopLines).find((e) => e.event === 'room');
    }, { timeoutMs: 30000 });

    const browser = await Browser.launch();
    let web;
    try {
      const tab = await browser.newPage();
      await tab.open(`${ctx.server.origin}/play/bubbles.html${pageQuery({ scene: 'Matchmaking', autoplay: 'best',
                                                                            seed: 6, 'print-state': true })}`);
      const code = await tab.exitCode(150000);
      web = events(tab.logLines());
      if (code !== 0) throw new Error(`the page's run ended with code ${code}`);
    } finally {
      await browser.close();
    }
    const { code, stderr } = await desktop;
    if (code !== 0) throw new Error(`the desktop client exited with ${code}:\n${stderr}`);
    const mine = events(desktopLines);

    const room = (list) => list.find((e) => e.event === 'room');
    const result = (list) => list.find((e) => e.event === 'result');
    const [d, w] = [result(mine), result(web)];
    if (!room(web) || room(web).name !== room(mine).name || room(web).master)
      throw new Error(`the page did not join the desktop's room: ${JSON.stringify(room(web))} vs ${JSON.stringify(room(mine))}`);
    if (!d || !w) throw new Error(`no result: desktop ${JSON.stringify(d)}, page ${JSON.stringify(w)}`);
    if (d.my !== w.other || d.other !== w.my || kOpposite[d.outcome] !== w.outcome)
      throw new Error(`the results disagree: desktop ${JSON.stringify(d)}, page ${JSON.stringify(w)}`);

    // Both devices played the same boards and saw the same moves.
    const boards = (list) => list.filter((e) => e.event === 'settled').map((e) => e.board);
    const moves = (list, by) => list.filter((e) => e.event === 'move' && e.by === by).map((e) => e.popped);
    const sameBoards = JSON.stringify(boards(mine)) === JSON.stringify(boards(web));
    if (JSON.stringify(moves(mine, 'me')) !== JSON.stringify(moves(web, 'opponent')) ||
        JSON.stringify(moves(mine, 'opponent')) !== JSON.stringify(moves(web, 'me')))
      throw new Error('the two devices saw different moves');
    ctx.note(`online match: room "${d && room(mine).name}", desktop ${d.my} (${d.outcome}) vs page ${w.my} (${w.outcome}), ` +
             `${moves(mine, 'me').length + moves(mine, 'opponent').length} moves, ` +
             `${boards(mine).length} settled boards on the desktop, ${boards(web).length} in the page` +
             (sameBoards ? ', the same on both' : ', NOT the same sequence'));
    if (!sameBoards) throw new Error('the two devices printed different settled boards');
  },
}];
