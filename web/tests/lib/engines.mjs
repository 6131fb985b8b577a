// The three browser engines behind one small interface, for tests that run
// the same steps in each: Debian's chromium (playwright-core, DevTools
// protocol), Firefox ESR (puppeteer-core, WebDriver BiDi) and WebKitGTK
// (WebKitWebDriver with its MiniBrowser under Xvfb, W3C WebDriver spoken as
// plain HTTP JSON). None of them is downloaded; each is the Debian package.
//
//   open(url)        navigates and waits until the first field has the focus
//   run(fn, ...args) runs fn in the page and returns its (awaited) JSON value
//   click(id)        a real click on the element with that id
//   type(id, text)   selects what the field holds and types text over it
//   reload()         reloads and waits as open does
//   quit()
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

const viewport = { width: 1280, height: 900 };
// Started: the window is built, on the panel the saved session had open.
const ready = () => !document.getElementById('F_Main').hasAttribute('aria-busy');
const selectField = (id) => {
  const field = document.getElementById(id);
  field.focus();
  field.select();
};

// Polls fn until it returns a truthy value: at most `tries` times, 100 ms apart.
export async function until(check, what, tries = 300) {
  for (let i = 0; i < tries; ++i) {
    const value = await check();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`gave up waiting for ${what}`);
}

async function chromiumEngine() {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const context = await browser.newContext({ viewport, locale: 'de-DE' });
  const page = await context.newPage();
  return {
    name: 'chromium',
    open: async (url) => { await page.goto(url); await page.waitForFunction(ready); },
    reload: async () => { await page.reload(); await page.waitForFunction(ready); },
    run: (fn, ...args) => page.evaluate(`(${fn})(...${JSON.stringify(args)})`),
    click: (id) => page.click(`#${id}`),
    type: async (id, text) => { await page.evaluate(selectField, id); await page.keyboard.type(text); },
    quit: () => browser.close(),
  };
}

async function firefoxEngine() {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, defaultViewport: viewport,
    extraPrefsFirefox: { 'intl.accept_languages': 'de-DE' },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  return {
    name: 'firefox',
    open: async (url) => { await page.goto(url); await page.waitForFunction(ready); },
    reload: async () => { await page.reload(); await page.waitForFunction(ready); },
    run: (fn, ...args) => page.evaluate(`(${fn})(...${JSON.stringify(args)})`),
    click: (id) => page.click(`#${id}`),
    type: async (id, text) => { await page.evaluate(selectField, id); await page.keyboard.type(text); },
    quit: () => browser.close(),
  };
}

// WebKitWebDriver runs MiniBrowser on an X server of its own (xvfb-run).
async function webkitEngine(port) {
  const driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1400x1000x24', 'WebKitWebDriver', `--port=${port}`], {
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
  const element = async (id) => Object.values(await call('POST', session('/element'), { using: 'css selector', value: `#${id}` }))[0];
  const keys = (text) => [...text].flatMap((key) => [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }]);
  return {
    name: 'webkit',
    open: async (url) => { await call('POST', session('/url'), { url }); await waitReady(); },
    reload: async () => { await call('POST', session('/refresh'), {}); await waitReady(); },
    run,
    click: async (id) => { await call('POST', session(`/element/${await element(id)}/click`), {}); },
    type: async (id, text) => {
      await run(selectField, id);
      await call('POST', session('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions: keys(text) }] });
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
