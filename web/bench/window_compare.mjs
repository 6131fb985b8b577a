// The page's wide layout against the desktop window, panel by panel: the Qt
// program on the X server in DISPLAY (run this under tests/x11/on_xvfb.sh), each menu
// button clicked and the window's client area grabbed; the page at
// 1024 × 768 in chromium, the same buttons clicked; then pixelmatch
// (threshold 0.1) counts the pixels that differ. Writes both pictures and the
// difference into TALVENOR_SCREENSHOTS (build-web/screenshots), prints one
// line per panel and, last, the shares as JSON.
//   bash tests/x11/on_xvfb.sh 1400x1000 node web/bench/window_compare.mjs path/to/talvenor [PORT]
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import pixelmatch from 'pixelmatch';
import { PNG } from 'pngjs';
import { launchChromium } from '../tests/lib/chromium.mjs';

const run = promisify(execFile);
const app = process.argv[2];
const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const shots = process.env.TALVENOR_SCREENSHOTS || fileURLToPath(new URL('../../build-web/screenshots', import.meta.url));
const port = Number(process.argv[3] || 0);  // 0: a free one
const panels = [['BBErnte', 'Erntetermin'], ['BitBtn1', 'Frischmasse'], ['BitBtn2', 'Trockenmasse'], ['BBKorn', 'Kornertrag']];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
await mkdir(shots, { recursive: true });

// The centre of a control in window coordinates, from the window's own layout.
const layout = JSON.parse(await readFile(new URL('../layout.json', import.meta.url), 'utf8'));
function centre(name, node = layout, x = 0, y = 0) {
  for (const child of node.children || []) {
    if (child.name === name) return [x + child.x + child.w / 2, y + child.y + child.h / 2].map(Math.round);
    const found = centre(name, child, x + child.x, y + child.y);
    if (found) return found;
  }
  return null;
}

// The desktop window, with a state folder of its own: a session that an
// earlier run left behind would be restored, on another panel.
const state = await mkdtemp(join(tmpdir(), 'talvenor-compare-'));
const program = spawn(app, [], { env: { ...process.env, QT_QPA_PLATFORM: 'xcb', LANG: 'de_DE.UTF-8', XDG_STATE_HOME: state }, stdio: 'ignore' });
let window = '';
for (let i = 0; i < 300 && !window; ++i) {
  await sleep(200);
  window = (await run('xdotool', ['search', '--onlyvisible', '--name', 'Ertrag und Erntetermin']).catch(() => ({ stdout: '' }))).stdout.trim().split('\n')[0];
}
if (!window) throw new Error('the program\'s window did not appear');

// The window's picture once two grabs in a row agree (at most 40, a quarter
// of a second apart), so that a slow machine is not caught mid-draw.
async function grabSettled(file) {
  let last = null;
  for (let i = 0; i < 40; ++i) {
    await sleep(250);
    await run('import', ['-window', window, file]);
    const pixels = PNG.sync.read(await readFile(file)).data;
    if (last && pixels.equals(last)) return;
    last = pixels;
  }
}

for (const [button, panel] of panels) {
  const [x, y] = centre(button);
  await run('xdotool', ['mousemove', '--window', window, String(x), String(y), 'click', '1']);
  await run('xdotool', ['mousemove', '0', '0']);
  await grabSettled(`${shots}/window-qt-${panel}.png`);
}
if (program.exitCode === null && program.signalCode === null) {
  program.kill();
  await once(program, 'exit');
}
await rm(state, { recursive: true, force: true });

// The page.
const server = spawn(process.execPath, [fileURLToPath(new URL('../dev/serve.mjs', import.meta.url)), site, String(port)]);
server.stdout.setEncoding('utf8');
let started = '';
while (!started.includes('http://')) started += (await once(server.stdout, 'data'))[0];
server.stdout.resume();
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
await page.goto(/http:\/\/[^/]+\//.exec(started)[0]);
await page.waitForSelector('#F_Main:not([aria-busy])');
for (const [button, panel] of panels) {
  await page.click(`#${button}`);
  await page.mouse.move(0, 0);
  await page.screenshot({ path: `${shots}/window-web-${panel}.png`, clip: { x: 0, y: 0, width: 1024, height: 768 } });
}
await browser.close();
server.kill();

const read = async (file) => PNG.sync.read(await readFile(file));
const shares = {};
for (const [, panel] of panels) {
  const qt = await read(`${shots}/window-qt-${panel}.png`);
  const web = await read(`${shots}/window-web-${panel}.png`);
  if (qt.width !== web.width || qt.height !== web.height) {
    console.log(`${panel}: the window is ${qt.width} × ${qt.height}, the page ${web.width} × ${web.height}`);
    shares[panel] = 100;
    continue;
  }
  const diff = new PNG({ width: qt.width, height: qt.height });
  const differing = pixelmatch(qt.data, web.data, diff.data, qt.width, qt.height, { threshold: 0.1 });
  await writeFile(`${shots}/window-diff-${panel}.png`, PNG.sync.write(diff));
  shares[panel] = (100 * differing) / (qt.width * qt.height);
  console.log(`${panel}: ${shares[panel].toFixed(1)} % of pixels differ`);
}
console.log(JSON.stringify(shares));
