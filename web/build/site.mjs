// The site's own build steps, run by scripts/web.sh once the core is
// compiled and the static files are copied into SITE_DIR:
//   node web/build/site.mjs SITE_DIR
// It joins the stylesheet's parts, draws the window into index.html, cuts
// the page's font, and writes the service worker's file list last, over
// every file the site then serves.
// (icons.mjs is run by hand after the SVG changes, and layout_dump.cpp is
// the Qt program that writes web/layout.json.)
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { layouts } from '../site/layouts.js';

const site = process.argv[2];
if (!site) {
  console.error('usage: node web/build/site.mjs SITE_DIR');
  process.exit(2);
}
const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const run = (program, args) => execFileSync(program, args, { stdio: 'inherit' });

// One stylesheet, one request: kept in parts by job (web/site/style/), in
// the order of the cascade, each layout's media query written in from the
// scripts' own (web/site/layouts.js).
const styleParts = ['common.css', 'window.css', 'cards.css', 'notices.css', 'fields.css', 'plan.css'];
const style = styleParts.map((part) => readFileSync(join(site, 'style', part), 'utf8')).join('')
  .replace(/@media \(--([a-z]+)\)/g, (_, name) => {
    if (!(name in layouts)) throw new Error(`style.css: no layout "--${name}" in layouts.js`);
    return `@media ${layouts[name]}`;
  });
writeFileSync(join(site, 'style.css'), style);
rmSync(join(site, 'style'), { recursive: true });

// The window drawn into index.html from the desktop's layout: fields take
// typing before the core has arrived.
run(process.execPath, [here('prerender.mjs'), site, here('../layout.json')]);
// The page's own font, cut from the one the window uses (Debian's python3,
// not a user's).
run('/usr/bin/python3', [here('subset_fonts.py'), '/usr/share/fonts/truetype/liberation2', join(site, 'fonts')]);
// A new build gets a new offline cache: the worker's version is the hash of
// every file.
run(process.execPath, [here('worker.mjs'), site]);
