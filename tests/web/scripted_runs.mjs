// Scripted runs in the page print the desktop's events: the tap game line for line (asserted); the
// shooters, whose physics runs on floating point, are compared and their differences reported.
import { Browser } from './lib/browser.mjs';
import { compareEvents, desktopEvents, pageEvents } from './lib/scripted.mjs';

const kCases = [
  { name: 'tap game, seed 3, best autoplay', exact: true,
    options: { scene: 'TapGame', seed: 3, autoplay: 'best', 'print-state': true } },
  { name: 'tap game, fixed board and taps', exact: true,
    options: { scene: 'TapGame', refill: 'off', 'unlimited-time': true,
               board: '0:0=0;0:1=0;1:0=3;1:1=3;', taps: '0,0 0,0', 'print-state': true } },
  { name: 'tap game columns, fixed board, taps and left mode', exact: true,
    options: { scene: 'TapGameColumns', mode: 'left', refill: 'off', 'unlimited-time': true,
               board: '0:0=1;0:1=2;0:2=2;1:0=1;1:1=3;1:2=2;2:0=4;2:1=3;2:2=3;', taps: '1,1 1,1 0,0 0,0',
               'print-state': true } },
  { name: 'gun game, seed 1, fixed board and aims', exact: false,
    options: { scene: 'GunGame', seed: 1, descent: 'off', board: '0:3=1;0:4=0;0:5=0;0:6=2;1:0=-1;',
               aims: '0.3,0 -2.6,0 1.2,1 -0.8,1 2.9,0.5 0,1', 'print-state': true } },
  { name: 'gun game, seed 4, generated board and aims', exact: false,
    options: { scene: 'GunGame', seed: 4, descent: 'off', aims: '-2,1 2,1 0.5,0 -1.1,0.3 1.7,0.2 -0.2,1 2.6,0 -2.6,0',
               'print-state': true } },
  { name: 'arcade, seed 2, fixed field and aims', exact: false,
    options: { scene: 'Arcade', seed: 2, periodic: 'off', field: '0:0=1;0:1=1;0:2=3;0:3=3;0:4=0;0:5=2;1:1=2;1:2=4;1:3=0b;',
               aims: '-1,1 0,1 1,1 0.4,2 -0.6,2 1.5,0.8', 'print-state': true } },
  { name: 'arcade, seed 2, aims without the periodic steps', exact: false,
    options: { scene: 'Arcade', seed: 2, periodic: 'off', aims: '-1,1 0,1 1,1 0.4,2 -0.6,2 1.5,0.8',
               'print-state': true } },
];

export const tests = kCases.map((c) => ({
  name: c.name,
  async run(ctx) {
    const desktop = await desktopEvents(ctx, c.options, ctx.artCache);
    if (desktop.length === 0) throw new Error('the desktop run printed no events');
    const browser = await Browser.launch();
    let web;
    try {
      web = await pageEvents(await browser.newPage(), ctx, c.options);
    } finally {
      await browser.close();
    }
    const d = compareEvents(web, desktop);
    const summary = `${c.name}: ${d.web} events in the page, ${d.desktop} on the desktop, ` +
      `${d.differingEvents} differ (${d.differingCells} board cells, largest number difference ${d.maxNumberDiff})`;
    ctx.note(summary);
    if (d.first) ctx.note(`  first difference at event ${d.first.index}:\n    page:    ${d.first.web}\n    desktop: ${d.first.desktop}`);
    if (c.exact && d.differingEvents) throw new Error(`the page's events differ from the desktop's: ${summary}`);
  },
}));
