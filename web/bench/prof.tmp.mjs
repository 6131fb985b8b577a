import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFile } from 'node:fs/promises';
const server = spawn(process.execPath, ['dev/serve.mjs', '/tmp/site-prof', '0']);
server.stdout.setEncoding('utf8'); let served = '';
server.stdout.on('data', (c) => { served += c; });
while (!served.includes('http://')) await once(server.stdout, 'data');
const origin = /http:\/\/[^/]+\//.exec(served)[0];
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE' });
const page = await context.newPage();
await page.goto(origin);
await page.waitForSelector('#F_Main:not([aria-busy])');
await page.tap('#BB_Felder');
await page.waitForSelector('#Felder[open]');
const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
await chooser.setFiles({ name: 'a.json', mimeType: 'application/json', buffer: await readFile('/tmp/bench-archive.json') });
await page.waitForSelector('#Felder_Meldung:has-text("übernommen")', { timeout: 300000 });
await page.waitForTimeout(3000);
for (let i = 0; i < 3; ++i) {
  await page.reload();
  await page.waitForSelector('#F_Main:not([aria-busy])');
  await page.tap('#BB_Felder');
  await page.waitForSelector('#Felder_Liste li:nth-child(1000)');
  console.log(await page.evaluate(() => { const m = (n) => performance.getEntriesByName(n)[0]?.startTime; return { read: m('f1') - m('f0'), load: m('f2') - m('f1'), rows: m('r1') - m('r0'), render: m('r2') - m('r1') }; }));
}
await browser.close(); server.kill();
