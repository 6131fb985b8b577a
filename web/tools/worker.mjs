// Writes the service worker's version and file list into SITE/sw.js, as
// copied from web/site: node web/tools/worker.mjs SITE_DIR
//
// The version is the hash of every file the site serves, names and
// contents (the worker's own before the version is written in), so that any
// change, the manifest or an icon too, reaches returning users. The worker
// caches every file but the PNGs: icons and screenshots are for the
// browser's install dialog and home screen, which keep their own copies.
import { createHash } from 'node:crypto';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join, relative, sep } from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node web/tools/worker.mjs SITE_DIR');
  process.exit(2);
}

const names = (await readdir(site, { recursive: true, withFileTypes: true }))
  .filter((entry) => entry.isFile())
  .map((entry) => relative(site, join(entry.parentPath ?? entry.path, entry.name)).split(sep).join('/'))
  .sort();
const hash = createHash('sha256');
for (const name of names) {
  const digest = createHash('sha256').update(await readFile(join(site, name))).digest('hex');
  hash.update(`${digest}  ${name}\n`);
}
const version = hash.digest('hex').slice(0, 16);
const cached = names.filter((name) => name !== 'sw.js' && !name.endsWith('.png'));

const file = join(site, 'sw.js');
const template = await readFile(file, 'utf8');
if (!template.includes('@VERSION@') || !template.includes('@FILES@')) {
  console.error(`${file} has no @VERSION@ or @FILES@: already written?`);
  process.exit(1);
}
await writeFile(file, template.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(cached)));
console.log(`Worker version ${version}, ${cached.length} files cached`);
