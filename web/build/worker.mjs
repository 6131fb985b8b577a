// Writes the service worker's version and file list, each file with its
// size and SHA-256, into SITE/sw.js, as copied from web/site:
// node web/build/worker.mjs SITE_DIR
//
// The version is the hash of every file the site serves, names and
// contents (the worker's own before the version is written in), so that any
// change, the manifest or an icon too, reaches returning users. The worker
// caches every file but the PNGs: icons and screenshots are for the
// browser's install dialog and home screen, which keep their own copies.
// With each file's size and digest the worker can tell a file still being
// copied onto the server from the one this build made, and does not install.
import { createHash } from 'node:crypto';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join, relative, sep } from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node web/build/worker.mjs SITE_DIR');
  process.exit(2);
}

const names = (await readdir(site, { recursive: true, withFileTypes: true }))
  .filter((entry) => entry.isFile())
  .map((entry) => relative(site, join(entry.parentPath ?? entry.path, entry.name)).split(sep).join('/'))
  .sort();
const hash = createHash('sha256');
const sums = {};  // name -> [size in bytes, SHA-256 in hex]
for (const name of names) {
  const body = await readFile(join(site, name));
  const digest = createHash('sha256').update(body).digest('hex');
  hash.update(`${digest}  ${name}\n`);
  sums[name] = [body.length, digest];
}
const version = hash.digest('hex').slice(0, 16);
const cached = Object.fromEntries(names.filter((name) => name !== 'sw.js' && !name.endsWith('.png')).map((name) => [name, sums[name]]));

const file = join(site, 'sw.js');
const template = await readFile(file, 'utf8');
const filesHere = '/* @FILES@ */ {}';
if (!template.includes('@VERSION@') || !template.includes(filesHere)) {
  console.error(`${file} has no @VERSION@ or @FILES@: already written?`);
  process.exit(1);
}
const list = `{\n${Object.entries(cached).map(([name, sum]) => `  ${JSON.stringify(name)}: ${JSON.stringify(sum)},\n`).join('')}}`;
await writeFile(file, template.replace('@VERSION@', version).replace(filesHere, list));
console.log(`Worker version ${version}, ${Object.keys(cached).length} files cached`);
