// The native programs the tests run: bubbles-server on a free loopback port, and the desktop game's
// scripted headless runs, each with its own data, config and cache folders.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export function scratchDir(name) {
  return mkdtempSync(path.join(tmpdir(), `bubbles-web-${name}-`));
}

// A home of its own, so that no run reads or writes the user's settings, accounts or art cache.
function isolatedEnv(home, artCache) {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: artCache ?? path.join(home, 'cache'),
    LANG: 'C.UTF-8',
    LC_ALL: 'C.UTF-8',
    SDL_AUDIODRIVER: 'dummy',
    SDL_VIDEODRIVER: 'dummy',
  };
}

export class Server {
  static async start({ exe, webDir }) {
    const home = scratchDir('server');
    const args = ['--bind', '127.0.0.1', '--port', '0', '--web', webDir,
                  '--accounts-db', path.join(home, 'accounts.db')];
    const child = spawn(exe, args, { env: isolatedEnv(home), stdio: ['ignore', 'pipe', 'pipe'] });
    const server = new Server(child, home);
    const line = await server.waitForLine(/listening on 127\.0\.0\.1:(\d+)/, 15000);
    server.port = Number(line.match(/listening on 127\.0\.0\.1:(\d+)/)[1]);
    return server;
  }

  constructor(child, home) {
    this.child = child;
    this.home = home;
    this.lines = [];
    this.waiters = [];
    this.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    let rest = '';
    const take = (chunk) => {
      rest += chunk;
      const parts = rest.split('\n');
      rest = parts.pop();
      for (const l of parts) {
        this.lines.push(l);
        for (const w of [...this.waiters]) w(l);
      }
    };
    child.stdout.setEncoding('utf8').on('data', take);
    child.stderr.setEncoding('utf8').on('data', take);
  }

  get origin() { return `http://127.0.0.1:${this.port}`; }

  waitForLine(pattern, timeoutMs) {
    const found = this.lines.find((l) => pattern.test(l));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const done = (l) => {
        if (!pattern.test(l)) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== done);
        resolve(l);
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== done);
        reject(new Error(`bubbles-server printed no line like ${pattern}:\n${this.lines.join('\n')}`));
      }, timeoutMs);
      this.waiters.push(done);
      this.exited.then(() => {
        clearTimeout(timer);
        reject(new Error(`bubbles-server exited:\n${this.lines.join('\n')}`));
      });
    });
  }

  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill('SIGTERM');
      const killer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(killer);
    }
    rmSync(this.home, { recursive: true, force: true });
  }
}

// Runs the desktop game; resolves with its exit code, standard output and error once it has ended.
// onLine sees each line of standard output as it comes.
export function runNative(exe, args, { timeoutMs = 120000, artCache, onLine } = {}) {
  const home = scratchDir('native');
  return new Promise((resolve, reject) => {
    const child = spawn(exe, args, { env: isolatedEnv(home, artCache), stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    let seen = 0;
    child.stdout.setEncoding('utf8').on('data', (d) => {
      stdout += d;
      const end = stdout.lastIndexOf('\n');
      if (!onLine || end < seen) return;
      for (const line of stdout.slice(seen, end).split('\n')) onLine(line);
      seen = end + 1;
    });
    child.stderr.setEncoding('utf8').on('data', (d) => { stderr += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.on('error', reject);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      rmSync(home, { recursive: true, force: true });
      if (signal) reject(new Error(`${exe} ${args.join(' ')} was stopped by ${signal}:\n${stderr}`));
      else resolve({ code, stdout, stderr });
    });
  });
}
