// Whole online matches through the same server: a browser client against a headless desktop client,
// and two browser windows against each other; both sides end with the same result from either side.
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
}, {
  name: 'two browser windows play a match to the same result',
  async run(ctx) {
    // Two windows, as two players have: a tab in the background is paused, as a hidden page is.
    const browsers = [await Browser.launch(), await Browser.launch()];
    try {
      let opened = 0;
      const open = async (seed) => {
        const tab = await browsers[opened++].newPage();
        await tab.open(`${ctx.server.origin}/play/bubbles.html${pageQuery({ scene: 'Matchmaking', autoplay: 'best',
                                                                              seed, 'print-state': true })}`);
        return tab;
      };
      // The first tab opens the room, so the second joins it.
      const first = await open(7);
      await waitFor('the first window to open a room', () => events(first.logLines()).find((e) => e.event === 'room'),
                    { timeoutMs: 30000 });
      const second = await open(8);
      const codes = await Promise.all([first.exitCode(150000), second.exitCode(150000)]);
      if (codes[0] !== 0 || codes[1] !== 0) throw new Error(`the windows' runs ended with codes ${codes.join(', ')}`);
      const [a, b] = [events(first.logLines()), events(second.logLines())];
      const room = (list) => list.find((e) => e.event === 'room');
      const result = (list) => list.find((e) => e.event === 'result');
      if (!room(b) || room(b).name !== room(a).name || room(b).master)
        throw new Error(`the second window did not join the first one's room: ${JSON.stringify(room(b))}`);
      const [ra, rb] = [result(a), result(b)];
      if (!ra || !rb || ra.my !== rb.other || ra.other !== rb.my || kOpposite[ra.outcome] !== rb.outcome)
        throw new Error(`the results disagree: ${JSON.stringify(ra)} vs ${JSON.stringify(rb)}`);
      const boards = (list) => JSON.stringify(list.filter((e) => e.event === 'settled').map((e) => e.board));
      if (boards(a) !== boards(b)) throw new Error('the two windows printed different settled boards');
      ctx.note(`two browser windows: room "${room(a).name}", ${ra.my} (${ra.outcome}) vs ${rb.my} (${rb.outcome}), the same boards`);
    } finally {
      await Promise.all(browsers.map((b) => b.close()));
    }
  },
}];
