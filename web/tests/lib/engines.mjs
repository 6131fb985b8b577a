// The three browser engines behind one small interface, for tests that run
// the same steps in each: Debian's chromium (playwright-core, DevTools
// protocol), Firefox ESR (puppeteer-core, WebDriver BiDi) and WebKitGTK
// (WebKitWebDriver with its MiniBrowser under Xvfb, W3C WebDriver spoken as
// plain HTTP JSON). None of them is downloaded; each is the Debian package.
//
//   open(url)        navigates and waits until the first field has the focus
//   run(fn, ...args) runs fn in the page and returns its (awaited) JSON value
//   click(id)        a real click on the element with that id
//   type(id, text)   clicks into a field not clicked into before, which selects what it
//                    holds, and types text over it
//   reload()         reloads and waits as open does
//   quit()
// and, for tests of typing and focus, real input at viewport coordinates:
//   reveal(id)       scrolls the element into the middle of the view, returns its rect
//   tapAt(x, y)      a tap (chromium on a touch profile) or a mouse click there
//   tap(id)          the same at the element's centre
//   typeKeys(text)   types into whatever has the focus, character by character
//   press(key)       'Tab', 'Shift+Tab', 'Home' or 'End'
// engines.chromium({ touch: true }) is a 390 × 844 phone with touch.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { launchChromium } from './chromium.mjs';
import puppeteer from 'puppeteer-core';
import { fileURLToPath } from 'node:url';

// Runs a command on an X server of its own that picks a free display.
export const onXvfb = fileURLToPath(new URL('../../../tests/x11/on_xvfb.sh', import.meta.url));

const viewport = { width: 1280, height: 900 };
// Started: the window is built, on the panel the saved session had open.
const ready = () => !document.getElementById('F_Main').hasAttribute('aria-busy');
// After the page's own scrolling: on the phone it brings the focused field
// into sight two frames after the focus moved (viewport.js), which would
// move the element from under a tap aimed before. Bounded, should no frame
// come.
const revealElement = (id) => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  setTimeout(resolve, 1000);
}).then(() => {
  const el = document.getElementById(id);
  el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
  const { left, top, right, bottom } = el.getBoundingClientRect();
  return { left, top, right, bottom };
});
const centre = (r) => [Math.round((r.left + r.right) / 2), Math.round((r.top + r.bottom) / 2)];
// Polls fn until it returns a truthy value: at most `tries` times, 100 ms apart.
export async function until(check, what, tries = 300) {
  for (let i = 0; i < tries; ++i) {
    const value = await check();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
}

async function chromiumEngine({ touch = false } = {}) {
  const browser = await launchChromium();
  const context = await browser.newContext(touch
    ? { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE' }
    : { viewport, locale: 'de-DE' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  // The click a tap makes comes only after its touch events have been
  // answered: wait for it, and for what the page does right after it, before
  // the next step (no finger is that quick). Bounded, for a tap that makes none.
  const tapAt = async (x, y) => {
    if (!touch) return page.mouse.click(x, y);
    await page.evaluate(() => {
      window.tapDone = new Promise((resolve) => {
        document.addEventListener('click', () => setTimeout(() => setTimeout(resolve, 0), 0), { once: true, capture: true });
        setTimeout(resolve, 2000);
      });
    });
    await page.touchscreen.tap(x, y);
    return page.evaluate(() => window.tapDone);
  };
  const reveal = (id) => page.evaluate(revealElement, id);
  const tap = async (id) => tapAt(...centre(await reveal(id)));
  return {
    name: touch ? 'chromium (touch)' : 'chromium',
    open: async (url) => { await page.goto(url); await page.waitForFunction(ready); },
    reload: async () => { await page.reload(); await page.waitForFunction(ready); },
    run: (fn, ...args) => page.evaluate(`(${fn})(...${JSON.stringify(args)})`),
    click: (id) => page.click(`#${id}`),
    type: async (id, text) => { await tap(id); await page.keyboard.type(text); },
    reveal,
    tapAt,
    tap,
    // A soft keyboard inserts text; it sends no key events for it.
    typeKeys: async (text) => {
      for (const character of text) {
        if (touch) await cdp.send('Input.insertText', { text: character });
        else await page.keyboard.type(character);
      }
    },
    press: (key) => page.keyboard.press(key),
    // The file given to the chooser the tap on the button opened.
    pickFile: async (buttonId, inputId, path) => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), tap(buttonId)]);
      await chooser.setFiles(path);
    },
    quit: () => browser.close(),
  };
}

async function firefoxEngine() {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, defaultViewport: viewport,
    extraPrefsFirefox: { 'intl.accept_languages': 'de-DE' },
  });
  // A tab of its own, brought to the front: the tab Firefox starts with
  // never has the window's focus here, and its fields then get no focus
  // events, as no user's would.
  const page = await browser.newPage();
  await page.bringToFront();
  const reveal = (id) => page.evaluate(revealElement, id);
  const tapAt = (x, y) => page.mouse.click(x, y);
  const tap = async (id) => tapAt(...centre(await reveal(id)));
  return {
    name: 'firefox',
    open: async (url) => { await page.goto(url); await page.waitForFunction(ready); },
    reload: async () => { await page.reload(); await page.waitForFunction(ready); },
    run: (fn, ...args) => page.evaluate(`(${fn})(...${JSON.stringify(args)})`),
    click: (id) => page.click(`#${id}`),
    type: async (id, text) => { await tap(id); await page.keyboard.type(text); },
    reveal,
    tapAt,
    tap,
    typeKeys: (text) => page.keyboard.type(text),
    press: async (key) => {
      const shift = key.startsWith('Shift+');
      if (shift) await page.keyboard.down('Shift');
      await page.keyboard.press(shift ? key.slice(6) : key);
      if (shift) await page.keyboard.up('Shift');
    },
    pickFile: async (buttonId, inputId, path) => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), tap(buttonId)]);
      await chooser.accept([path]);
    },
    quit: () => browser.close(),
  };
}

// A port no one listens on now, as the system hands them out: for a program
// that must be told its port, so that test files may run side by side.
async function freePort() {
  const probe = createServer();
  await new Promise((resolve, reject) => probe.once('error', reject).listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// WebKitWebDriver runs MiniBrowser on an X server of its own.
async function webkitEngine() {
  const port = await freePort();
  const driver = spawn('bash', [onXvfb, '1400x1000', 'WebKitWebDriver', `--port=${port}`], {
    detached: true, stdio: ['ignore', 'pipe', 'pipe'],
  });
  const exited = once(driver, 'exit');
  driver.stdout.resume();
  driver.stderr.resume();
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  };
  await until(() => fetch(`${base}/status`).then((r) => r.ok, () => false), 'WebKitWebDriver');
  const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: { browserName: 'MiniBrowser' } } });
  const session = (path) => `/session/${sessionId}${path}`;
  await call('POST', session('/window/rect'), { width: viewport.width, height: viewport.height + 100 });
  const run = (fn, ...args) => call('POST', session('/execute/sync'), { script: `return (${fn})(...arguments)`, args });
  const waitReady = () => until(() => run(ready), 'the page to be ready');
  const keys = (text) => [...text].flatMap((key) => [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }]);
  const reveal = (id) => run(revealElement, id);
  // A mouse, as the engine's own click; WebDriver wants whole pixels.
  const tapAt = async (x, y) => {
    const pointer = [
      { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 },
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ];
    await call('POST', session('/actions'), { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: pointer }] });
  };
  const tap = async (id) => tapAt(...centre(await reveal(id)));
  return {
    name: 'webkit',
    open: async (url) => { await call('POST', session('/url'), { url }); await waitReady(); },
    reload: async () => { await call('POST', session('/refresh'), {}); await waitReady(); },
    run,
    // The same pointer as every tap: WebDriver's own element click, after
    // pointer actions, at times failed with an empty "unknown error".
    click: tap,
    type: async (id, text) => {
      await tap(id);
      await call('POST', session('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions: keys(text) }] });
    },
    reveal,
    tapAt,
    tap,
    // The window sized so that the page's viewport is width × height CSS px
    // (MiniBrowser's own bars take the rest); returns the viewport's size.
    resize: async (width, height) => {
      const outer = await run(() => [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight]);
      await call('POST', session('/window/rect'), { width: width + outer[0], height: height + outer[1] });
      return run(() => [window.innerWidth, window.innerHeight]);
    },
    typeKeys: (text) => call('POST', session('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions: keys(text) }] }),
    press: (key) => {
      const codes = { Tab: '\uE004', Enter: '\uE007', End: '\uE010', Home: '\uE011' };
      const shift = '\uE008';
      const actions = key === 'Shift+Tab'
        ? [{ type: 'keyDown', value: shift }, ...keys(codes.Tab), { type: 'keyUp', value: shift }]
        : keys(codes[key]);
      return call('POST', session('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions }] });
    },
    // WebDriver has no file chooser: the tap opens the engine's, and the
    // file is given to the input it opened for, as WebDriver's Element Send
    // Keys gives a file input its files.
    pickFile: async (buttonId, inputId, path) => {
      await tap(buttonId);
      const input = await call('POST', session('/element'), { using: 'css selector', value: `#${inputId}` });
      await call('POST', session(`/element/${Object.values(input)[0]}/value`), { text: path });
    },
    quit: async () => {
      await call('DELETE', session('')).catch(() => {});
      if (driver.exitCode === null && driver.signalCode === null) process.kill(-driver.pid);
      await exited;
    },
  };
}

export const engines = {
  chromium: chromiumEngine,
  firefox: firefoxEngine,
  webkit: webkitEngine,
};
