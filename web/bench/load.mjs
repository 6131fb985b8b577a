// Loading the page in headless chromium from the local server, with an
// empty cache each time: the time from navigation to the first field that
// takes input, and the bytes transferred (compressed), as medians of 20.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const port = 18474;
const runs = Number(process.env.RUNS || 20);
const server = spawn(process.execPath, [fileURLToPath(new URL('../tools/serve.mjs', import.meta.url)), site, String(port)]);
await once(server.stdout, 'data');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });

const times = [];
const sizes = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForSelector('#E1_frisch:focus');
  const { ready, bytes } = await page.evaluate(() => ({
    ready: performance.getEntriesByName('talvenor-ready')[0].startTime,
    bytes: [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .reduce((sum, entry) => sum + entry.transferSize, 0),
  }));
  times.push(ready);
  sizes.push(bytes);
  await context.close();
}
await browser.close();
server.kill();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`first field takes input: median ${median(times).toFixed(0)} ms (min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}) over ${runs} loads`);
console.log(`transferred, compressed: ${(median(sizes) / 1024).toFixed(1)} KiB (HTML, CSS, JavaScript, layout, wasm and fonts)`);
