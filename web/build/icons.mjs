// Renders the program's icon (data/de.talvenor.Talvenor.svg) into the PNGs
// the web page's manifest and iOS need, in Debian's chromium. The PNGs are
// checked in under data/icons/, like the desktop's sizes, so that building
// the site needs no browser: run `node web/build/icons.mjs` after changing
// the SVG.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const data = new URL('../../data/', import.meta.url);
const source = await readFile(new URL('de.talvenor.Talvenor.svg', data), 'utf8');
const svg = Buffer.from(source).toString('base64');
// The drawing without its rounded tile and the tile's field band.
const bare = Buffer.from(source.replace(/\s*<rect [^>]*\/>/g, '')).toString('base64');
// A maskable or iOS icon must be opaque to the edge: the tile's sky and its
// field band (the SVG's green at 85 % over the sky, from y = 96 of 128) are
// carried out to the edges.
const fill = (size, inner) => {
  const band = Math.round(size / 2 + (inner * (96 - 64)) / 128);
  return `linear-gradient(transparent ${band}px, rgb(0 128 0 / 85%) ${band}px), #A6CAF0`;
};

const renders = [
  // [file, size, background or null for transparent, share of the size the SVG takes]
  ['talvenor-192.png', 192, null, 1],
  ['talvenor-512.png', 512, null, 1],
  // Maskable: whatever a mask cuts must lie outside the safe circle (40 % of
  // the size around the centre); at 80 % the cob and leaves stay within it.
  ['talvenor-maskable-512.png', 512, fill, 0.8],
  ['talvenor-apple-touch-180.png', 180, fill, 0.9],
];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
for (const [file, size, background, share] of renders) {
  const page = await browser.newPage({ viewport: { width: size, height: size }, deviceScaleFactor: 1 });
  const inner = Math.round(size * share);
  await page.setContent(`<!doctype html><body style="margin:0;width:${size}px;height:${size}px;display:grid;place-items:center;background:${background ? background(size, inner) : 'transparent'}">
    <img src="data:image/svg+xml;base64,${background ? bare : svg}" width="${inner}" height="${inner}"></body>`);
  await page.waitForFunction(() => document.images[0].complete);
  await page.screenshot({ path: fileURLToPath(new URL(`icons/${file}`, data)), omitBackground: !background });
  await page.close();
}
await browser.close();
