// The page's stored settings as its file system holds them (with the write-ahead log), asked with
// sqlite3 from a copy: the answer's text, or null while there is no settings file yet.
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { scratchDir } from './processes.mjs';

const kPrefs = '/home/web_user/.local/share/bubbles/prefs.db';

export async function queryStoredPrefs(tab, sql) {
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
    return execFileSync('sqlite3', [path.join(dir, 'prefs.db'), sql], { encoding: 'utf8' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A text as an SQL string literal.
export const sqlText = (text) => `'${String(text).replaceAll("'", "''")}'`;
