// The load generator of server/bench/room_load.cpp, spoken to the Colyseus relay room: N two-player rooms,
// a fixed rate of relayed messages per room, latency p50/p99/max, server CPU and RSS.
//   node load.js --port P --server-pid PID --rooms N --rate 4 --seconds 10 --warmup 2 --processes K
const { fork } = require("child_process");
const fs = require("fs");

function options() {
  const o = { port: 2567, serverPid: 0, rooms: 100, rate: 4, seconds: 10, warmup: 2, processes: 1, first: 0, count: 0 };
  const a = process.argv.slice(2);
  for (let i = 0; i + 1 < a.length; i += 2) {
    const k = a[i].replace(/^--/, "").replace(/-(.)/g, (_, c) => c.toUpperCase());
    o[k] = Number(a[i + 1]);
  }
  return o;
}

function procStat(pid) {
  if (!pid) return { cpu: 0, rss: 0 };
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  const ticks = Number(f[11]) + Number(f[12]);
  const rss = Number((fs.readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
  return { cpu: ticks / 100, rss };
}

async function worker(o) {
  const { Client } = require("colyseus.js");
  const client = new Client(`ws://127.0.0.1:${o.port}`);
  const rooms = [];
  const lat = [];
  let recordFrom = Infinity, recordUntil = 0, sent = 0, failed = 0;
  const now = () => Number(process.hrtime.bigint());
  async function setUp(i) {
    try {
      const a = await client.create("relay", {});
      const b = await client.joinById(a.roomId, {});
      for (const r of [a, b]) {
        r.onMessage("Ping", (t) => {
          const n = now();
          if (n >= recordFrom && n <= recordUntil) lat.push((n - t) / 1000);
        });
      }
      rooms[i] = [a, b];
    } catch (e) {
      if (failed++ < 3) console.error(`room ${o.first + i} failed: ${e.message || e}`);
    }
  }
  const parallel = 32;
  let next = 0;
  await Promise.all(Array.from({ length: parallel }, async () => {
    while (next < o.count) await setUp(next++);
  }));
  process.send({ ready: failed === 0 });
  await new Promise((res) => process.once("message", res));
  const period = 1000 / o.rate;
  const start = now();
  recordFrom = start + o.warmup * 1e9;
  recordUntil = recordFrom + o.seconds * 1e9;
  rooms.forEach((pair, i) => {
    if (!pair) return;
    let turn = 0;
    setTimeout(() => {
      const t = setInterval(() => {
        const n = now();
        if (n > recordUntil) return clearInterval(t);
        pair[turn++ % 2].send("Ping", n);
        if (n >= recordFrom) sent++;
      }, period);
    }, Math.random() * period);
  });
  await new Promise((res) => setTimeout(res, (o.warmup + o.seconds) * 1000 + 300));
  process.send({ lat, sent }, () => process.exit(0));
}

async function main() {
  const o = options();
  if (process.env.LOAD_WORKER) return worker(JSON.parse(process.env.LOAD_WORKER));
  const setupStart = Date.now();
  const children = [];
  for (let p = 0; p < o.processes; p++) {
    const first = Math.floor((o.rooms * p) / o.processes);
    const count = Math.floor((o.rooms * (p + 1)) / o.processes) - first;
    children.push(fork(__filename, [], { env: { ...process.env, LOAD_WORKER: JSON.stringify({ ...o, first, count }) } }));
  }
  const ready = await Promise.all(children.map((c) => new Promise((res) => c.once("message", res))));
  const setupSec = (Date.now() - setupStart) / 1000;
  const results = children.map((c) => new Promise((res) => c.once("message", res)));
  children.forEach((c) => c.send("go"));
  const goAt = Date.now();
  await new Promise((res) => setTimeout(res, o.warmup * 1000));
  const before = procStat(o.serverPid);
  const t0 = Date.now();
  await new Promise((res) => setTimeout(res, goAt + (o.warmup + o.seconds) * 1000 - Date.now()));
  const after = procStat(o.serverPid);
  const measured = (Date.now() - t0) / 1000;
  const all = [];
  let sent = 0;
  for (const r of await Promise.all(results)) {
    for (const x of r.lat) all.push(x);
    sent += r.sent;
  }
  all.sort((a, b) => a - b);
  const pct = (q) => (all.length ? all[Math.min(all.length - 1, Math.floor(q * all.length))] / 1000 : 0);
  console.log(`rooms ${o.rooms}, connections ${o.rooms * 2}, set-up ${setupSec.toFixed(1)} s, rate ${o.rate.toFixed(1)} calls/s per room, ${o.processes} load processes`);
  console.log(`calls relayed ${(all.length / o.seconds).toFixed(0)}/s (sent ${(sent / o.seconds).toFixed(0)}/s)${ready.every((r) => r.ready) ? "" : ", some rooms not set up"}`);
  console.log(`relay latency p50 ${pct(0.5).toFixed(3)} ms, p99 ${pct(0.99).toFixed(3)} ms, max ${(all.length ? all[all.length - 1] / 1000 : 0).toFixed(3)} ms`);
  if (o.serverPid) {
    console.log(`server cpu ${((100 * (after.cpu - before.cpu)) / measured).toFixed(1)}% of one core, rss ${(after.rss / 1024).toFixed(1)} MiB`);
  }
}

main();
