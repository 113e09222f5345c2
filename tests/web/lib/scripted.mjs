// One scripted run given once as options: the desktop's command line and the page's query string.
import { runNative } from './processes.mjs';

export function nativeArgs(options) {
  const args = ['--headless'];
  for (const [key, value] of Object.entries(options)) {
    if (value === true) args.push(`--${key}`);
    else args.push(`--${key}`, String(value));
  }
  return args;
}

export function pageQuery(options) {
  const q = new URLSearchParams();
  for (const [key, value] of Object.entries(options)) q.set(key, value === true ? '1' : String(value));
  return `?${q}`;
}

export async function desktopEvents(ctx, options, artCache) {
  const args = nativeArgs(options);
  const { code, stdout, stderr } = await runNative(ctx.game, args, { artCache });
  if (code !== 0) throw new Error(`bubbles ${args.join(' ')} exited with ${code}:\n${stderr}`);
  return stdout.split('\n').filter((l) => l.length > 0);
}

// Runs the options in the page and gives the event lines it logged once the run has ended.
export async function pageEvents(tab, ctx, options, timeoutMs = 60000) {
  await tab.open(`${ctx.server.origin}/play/bubbles.html${pageQuery(options)}`);
  const code = await tab.exitCode(timeoutMs);
  if (code !== 0) {
    const said = tab.console.map((m) => `${m.type}: ${m.text}`).join('\n');
    throw new Error(`the page's run ended with code ${code}:\n${said}`);
  }
  return tab.logLines().filter((l) => l.startsWith('{'));
}

function cellsOf(text) {
  return new Map(text.split(';').filter(Boolean).map((c) => c.split('=')));
}

// How two event lists differ: events at the same place that are not equal, board cells in those events
// that differ, and the largest difference of a number in them.
export function compareEvents(web, desktop) {
  const out = { web: web.length, desktop: desktop.length, differingEvents: 0, differingCells: 0,
                maxNumberDiff: 0, first: null };
  const n = Math.max(web.length, desktop.length);
  for (let i = 0; i < n; ++i) {
    if (web[i] === desktop[i]) continue;
    ++out.differingEvents;
    if (!out.first) out.first = { index: i, web: web[i] ?? '(none)', desktop: desktop[i] ?? '(none)' };
    if (web[i] === undefined || desktop[i] === undefined) continue;
    walk(JSON.parse(web[i]), JSON.parse(desktop[i]), out);
  }
  return out;
}

function walk(a, b, out) {
  if (typeof a === 'number' && typeof b === 'number') {
    out.maxNumberDiff = Math.max(out.maxNumberDiff, Math.abs(a - b));
  } else if (typeof a === 'string' && typeof b === 'string' && a.includes('=') && a.includes(';')) {
    const ca = cellsOf(a), cb = cellsOf(b);
    for (const key of new Set([...ca.keys(), ...cb.keys()])) if (ca.get(key) !== cb.get(key)) ++out.differingCells;
  } else if (a && b && typeof a === 'object' && typeof b === 'object') {
    for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) walk(a[key], b[key], out);
  }
}
