// Nothing typed is lost on the page: a reload, a browser killed by the
// system and started again on the same profile, and a damaged saved state.
// And nothing is lost silently: a full disk and a database of someone
// else's under the page's name are said on the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, open, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumPath, launchChromium, launchChromiumProfile } from './lib/chromium.mjs';
import { startServer } from './lib/server.mjs';
import { freshMains } from './lib/examples.mjs';

let server;
before(async () => { server = await startServer(); });
after(() => server.stop());

async function typeInto(page, id, text) {
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.type(text);
}

async function ready(page) {
  await page.waitForSelector('#F_Main:not([aria-busy])');
}

// The state is on disk once the page says so: the last write has completed.
// The page sets no globals: its app.js, imported again in the page, is the
// module the page runs.
const saved = async (page) => page.waitForFunction((app) => app.talvenor.saved(), await page.evaluateHandle(() => import('./app.js')));

// An init script (not bound by the page's policy): counts the transactions
// that may write to the session's database (not the fields' one) in
// window.readwrites.
function countWrites() {
  window.readwrites = 0;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function counted(names, mode, ...rest) {
    if (mode === 'readwrite' && this.name === 'talvenor') window.readwrites += 1;
    return transaction.call(this, names, mode, ...rest);
  };
}
const readwrites = (page) => page.evaluate(() => window.readwrites);

async function exportBytes(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#BB_Export')]);
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  return Buffer.concat(chunks);
}

describe('a reload', () => {
  let browser;
  let context;
  let page;
  before(async () => {
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, acceptDownloads: true, locale: 'de-DE' });
    page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
  });
  after(() => browser.close());

  test('keeps the example\'s entries, panel, result, registers and export bytes', async () => {
    await page.click('#BitBtn1');
    for (const [i, mass] of freshMains.entries()) await typeInto(page, `E2_${i + 1}_1`, mass);
    await typeInto(page, 'E2_3_2', '85');
    await typeInto(page, 'E2_9_2', '40');
    await typeInto(page, 'E2_9_3', '35');
    await page.click('#BB2_Berechnen');
    assert.equal(await page.textContent('#P2_Ergebnis'), '597,3 dt/ha');
    const bytes = await exportBytes(page);
    const registers = await page.evaluate(() => import('./app.js').then((app) => app.talvenor.registers()));
    await saved(page);

    await page.reload();
    await ready(page);
    assert.equal(await page.isVisible('#Formular_Frischmasse'), true);
    assert.equal(await page.isVisible('#Formular_Erntetermin'), false);
    assert.equal(await page.inputValue('#E2_1_1'), '620');
    assert.equal(await page.inputValue('#E2_9_3'), '35');
    assert.equal(await page.textContent('#P2_Ergebnis'), '597,3 dt/ha');
    assert.deepEqual(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.registers())), registers);
    assert.deepEqual(await exportBytes(page), bytes);
  });

  test('after a clear keeps the cleared panel', async () => {
    await page.click('#BB2_Loeschen');
    await saved(page);
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E2_1_1'), '0');
  });

  test('ignores a damaged saved state, starts as usual and drops it', async () => {
    await typeInto(page, 'E2_1_1', '777');
    await saved(page);
    // A state from another version, or cut short.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor', 1);
      request.onsuccess = () => {
        const transaction = request.result.transaction('session', 'readwrite');
        transaction.objectStore('session').put('Talvenor-Sitzung 999\nkaputt', 'current');
        transaction.oncomplete = () => { request.result.close(); resolve(); };
        transaction.onerror = () => reject(transaction.error);
      };
    }));
    await page.reload();
    await ready(page);
    assert.equal(await page.isVisible('#Formular_Erntetermin'), true);
    assert.equal(await page.inputValue('#E2_1_1'), '0');
    assert.equal(await page.isVisible('#Fehler'), false);
    const left = await page.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.open('talvenor', 1);
      request.onsuccess = () => {
        const get = request.result.transaction('session').objectStore('session').get('current');
        get.onsuccess = () => resolve(get.result ?? null);
      };
    }));
    assert.equal(left, null);
  });
});

// On a slow phone the window is there seconds before the core: what is
// typed and tapped then counts, after the saved session, and the panel it
// was typed on stays.
describe('typing before the core has arrived', () => {
  test('keeps the saved session and the early entries, and makes the early tap', async () => {
    const browser = await launchChromium();
    // No worker, so that the core's download can be held back.
    const context = await browser.newContext({ serviceWorkers: 'block', locale: 'de-DE' });
    const page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.click('#BitBtn1');
    await typeInto(page, 'E2_1_1', '620');
    await saved(page);

    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/talvenor_web.wasm', async (route) => {
      await held;
      await route.continue();
    });
    await page.reload();
    // Typed straight into the field that has the focus: its "0" is selected, not kept.
    await page.waitForSelector('#E1_frisch:focus');
    await page.keyboard.type('1000');
    await page.fill('#E1_trocken', '4a60');
    await page.click('#BB1_Berechnen');
    assert.equal(await page.getAttribute('#F_Main', 'aria-busy'), 'true', 'the core is still held back');
    release();
    await ready(page);

    assert.equal(await page.isVisible('#Formular_Erntetermin'), true);
    assert.equal(await page.inputValue('#E1_frisch'), '1000');
    assert.equal(await page.inputValue('#E1_trocken'), '460');
    assert.equal(await page.textContent('#P1_Ergebnis3'), '32,5');
    assert.equal(await page.inputValue('#E2_1_1'), '620');
    await saved(page);
    await context.unroute('**/talvenor_web.wasm');
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E1_trocken'), '460');
    await browser.close();
  });
});

// Chromium started as its own process on a profile folder, so that it can
// be killed as a phone's system kills a browser.
async function startChromium(profile) {
  const child = spawn(chromiumPath, [
    '--headless=new', '--no-sandbox', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    '--no-first-run', '--no-default-browser-check', 'about:blank',
  ], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let text = '';
  child.stderr.setEncoding('utf8');
  for (let i = 0; i < 600 && !/ws:\/\/\S+/.test(text); ++i) {
    const [chunk] = await Promise.race([once(child.stderr, 'data'), new Promise((r) => setTimeout(() => r(['']), 100))]);
    text += chunk;
  }
  const endpoint = /ws:\/\/\S+/.exec(text);
  assert.ok(endpoint, 'chromium told no DevTools address');
  const browser = await chromium.connectOverCDP(endpoint[0]);
  return { child, browser };
}

describe('a browser killed and started again on the same profile', () => {
  let profile;
  before(async () => { profile = await mkdtemp(join(tmpdir(), 'talvenor-profile-')); });
  after(() => rm(profile, { recursive: true, force: true }));

  test('keeps the entries typed before the kill: each change is written by the next frame, and is on disk once written', async (t) => {
    let { child, browser } = await startChromium(profile);
    // A failed step leaves no browser behind to hold the run open.
    t.after(() => { if (child.exitCode === null && child.signalCode === null) process.kill(-child.pid, 'SIGKILL'); });
    await browser.contexts()[0].addInitScript(countWrites);
    let page = await browser.contexts()[0].newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.click('#BBKorn');
    await saved(page);
    await page.evaluate(() => { window.readwrites = 0; });
    await typeInto(page, 'E4_1_1', '120');
    await typeInto(page, 'E4_1_2', '95');
    // Nothing but the next frame holds a change back: its write waits for
    // it, has started or has landed as the typing ends, and two frames
    // later one has started for certain. Then the kill comes as soon as it
    // has landed, however long that takes on this machine.
    assert.equal(await page.evaluate(() => Promise.all([import('./app.js'), import('./persist.js')])
      .then(([app, persist]) => app.talvenor.saved() || !persist.saved.idle())), true, 'the change waits to be written');
    await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
    assert.ok(await readwrites(page) >= 1, 'a write has started within two frames of the typing');
    await saved(page);
    process.kill(-child.pid, 'SIGKILL');
    await once(child, 'exit');

    ({ child, browser } = await startChromium(profile));
    page = await browser.contexts()[0].newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    assert.equal(await page.isVisible('#Formular_Kornertrag'), true);
    assert.equal(await page.inputValue('#E4_1_1'), '120');
    assert.equal(await page.inputValue('#E4_1_2'), '95');
    await browser.close();
    process.kill(-child.pid, 'SIGKILL');
    await once(child, 'exit');
  });
});

// Keys that come faster than frames are drawn are written together: no
// write before the next frame, one in it, and that one of the last state.
// The page's frames are held (an init script, not bound by the page's
// policy) until the test releases one, so that the burst falls into one
// frame on any machine; the keys are real ones.
function holdFrames() {
  const frame = window.requestAnimationFrame.bind(window);
  const held = new Map();
  let last = 0;
  window.requestAnimationFrame = (callback) => {
    last += 1;
    held.set(last, callback);
    return last;
  };
  window.cancelAnimationFrame = (id) => { held.delete(id); };
  // Runs what was asked for until now in one real frame, as the browser
  // would (what those ask for waits for the next release); gives the writes
  // started once that frame and what it set off at once are done.
  window.releaseFrame = () => new Promise((resolve) => {
    const due = [...held.values()];
    held.clear();
    frame((time) => {
      for (const callback of due) {
        try {
          callback(time);
        } catch (error) {
          reportError(error);
        }
      }
      setTimeout(() => resolve(window.readwrites), 0);
    });
  });
}

describe('a burst of keys', () => {
  test('writes nothing before the next frame, one write in it, and the last state lands', async (t) => {
    const browser = await launchChromium();
    t.after(() => browser.close());
    const context = await browser.newContext({ locale: 'de-DE', serviceWorkers: 'block' });
    await context.addInitScript(countWrites);
    await context.addInitScript(holdFrames);
    const page = await context.newPage();
    // The page's own frames are held: waits poll instead.
    const savedHeld = async () => page.waitForFunction((app) => app.talvenor.saved(), await page.evaluateHandle(() => import('./app.js')), { polling: 50 });
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.click('#BitBtn1');
    await typeInto(page, 'E2_1_1', '5');
    await page.evaluate(() => window.releaseFrame());
    await savedHeld();
    await page.evaluate(() => { window.readwrites = 0; });
    // Each key changes the field: four digits typed after the 5 and taken
    // back, five times, then the last ones.
    const keys = [...Array(5).fill(['1', '2', '3', '4', ...Array(4).fill('Backspace')]).flat(), '6', '2', '0'];
    for (const key of keys) await page.keyboard.press(key);
    assert.equal(await readwrites(page), 0, 'a write before the frame');
    assert.equal(await page.evaluate(() => window.releaseFrame()), 1, 'the frame started the write');
    await savedHeld();
    assert.equal(await readwrites(page), 1, 'one write for the burst');
    await page.reload();
    await ready(page);
    assert.equal(await page.inputValue('#E2_1_1'), '5620');
  });
});

const values = (page, ids) => Promise.all(ids.map((id) => page.inputValue(`#${id}`)));

// The page's lasting notice while entries are not kept, as its lines.
const notice = (page) => page.evaluate(() => {
  const el = document.getElementById('P_Sicherung');
  return el && !el.hidden ? [...el.children].map((p) => p.textContent) : [];
});
// Waits until the notice has one of the choices of lines; gives the one it has.
const noticeSays = (page, ...choices) => page.waitForFunction((want) => {
  const el = document.getElementById('P_Sicherung');
  const shown = JSON.stringify(el && !el.hidden ? [...el.children].map((p) => p.textContent) : []);
  return want.some((lines) => JSON.stringify(lines) === shown) && JSON.parse(shown);
}, choices).then((handle) => handle.jsonValue());
const notSaved = (reason) => `Eingaben werden nicht gesichert: ${reason}.`;
const partlyRestored = 'Die Eingaben wurden nur bis zur letzten gelungenen Sicherung wiederhergestellt, spätere Änderungen fehlen.';

// Until no byte more fits.
async function fill(folder) {
  const file = await open(join(folder, 'filler'), 'w');
  const block = Buffer.alloc(1 << 20);
  try {
    for (const size of [1 << 20, 4096, 1]) {
      try {
        for (;;) await file.write(block, 0, size);
      } catch (error) {
        if (error.code !== 'ENOSPC') throw error;
      }
    }
  } finally {
    await file.close();
  }
}

describe('a browser profile on a full disk', () => {
  let folder;
  let mounted = false;
  before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'talvenor-full-'));
    try {
      execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=96m', 'tmpfs', folder], { stdio: 'pipe' });
      mounted = true;
    } catch (error) {
      mounted = String(error.stderr || error.message).trim();
    }
  });
  after(async () => {
    if (mounted === true) {
      // Chromium may still let go of its last files.
      for (let i = 0; i < 50; ++i) {
        try {
          execFileSync('umount', [folder], { stdio: 'pipe' });
          break;
        } catch {
          await new Promise((r) => setTimeout(r, 100));
          if (i === 49) execFileSync('umount', ['-l', folder]);
        }
      }
    }
    await rm(folder, { recursive: true, force: true });
  });

  test('says so until a write succeeds again, and a start after it does not claim a complete restore', async (t) => {
    if (mounted !== true) {
      t.skip(`no tmpfs can be mounted here (${mounted}): the full disk is not tested`);
      return;
    }
    const context = await launchChromiumProfile(join(folder, 'profile'), { locale: 'de-DE', viewport: { width: 1280, height: 900 } });
    try {
      const page = context.pages()[0] || await context.newPage();
      await page.goto(`${server.origin}/`);
      await ready(page);
      await page.click('#BitBtn1');
      await typeInto(page, 'E2_1_1', '620');
      await saved(page);
      assert.deepEqual(await notice(page), []);

      await fill(folder);
      await typeInto(page, 'E2_2_1', '580');
      // Said as a full disk where the browser's error names it, or as a
      // full storage that may be the disk or the site's share of it: which
      // error a browser gives differs by engine, version and step.
      const full = [[notSaved('kein Platz auf dem Datenträger')],
        [notSaved('der Speicher des Browsers für diese Seite oder der Datenträger ist voll')]];
      await noticeSays(page, ...full);
      assert.equal(await page.getAttribute('#P_Sicherung', 'role'), 'alert');
      assert.equal(await page.isVisible('#P_Sicherung'), true);
      assert.equal(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.saved())), false);
      // Each change tries again, and the notice stays.
      await typeInto(page, 'E2_3_1', '9');
      await page.waitForFunction((persist) => persist.saved.idle(), await page.evaluateHandle(() => import('./persist.js')));
      assert.equal(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.saved())), false);
      const still = await notice(page);
      assert.ok(full.some((lines) => JSON.stringify(lines) === JSON.stringify(still)), `the notice reads ${JSON.stringify(still)}`);

      // Room again, then a reload: what was written before comes back, and
      // the page says that is not all.
      await rm(join(folder, 'filler'));
      await page.reload();
      await ready(page);
      assert.deepEqual(await values(page, ['E2_1_1', 'E2_2_1', 'E2_3_1']), ['620', '0', '0']);
      assert.deepEqual(await notice(page), [partlyRestored]);

      // The next change is written, and the notice goes.
      await typeInto(page, 'E2_2_1', '581');
      await noticeSays(page, []);
      await saved(page);
      await page.reload();
      await ready(page);
      assert.deepEqual(await values(page, ['E2_1_1', 'E2_2_1']), ['620', '581']);
      assert.deepEqual(await notice(page), []);
    } finally {
      await context.close();
    }
  });
});

// A snapshot the core fails to make (it throws while making one) is a
// write that failed: said in the notice as any other, and the next change
// is written again.
describe('a snapshot that cannot be made', () => {
  test('is said as a failed write, and the next change is written', async (t) => {
    const browser = await launchChromium();
    t.after(() => browser.close());
    const context = await browser.newContext({ locale: 'de-DE', serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(`${server.origin}/`);
    await ready(page);
    await page.click('#BitBtn1');
    await typeInto(page, 'E2_1_1', '620');
    await saved(page);
    await page.evaluate(() => import('./persist.js').then(({ saved: store }) => store.write(() => {
      throw new WebAssembly.RuntimeError('unreachable');
    })));
    await noticeSays(page, [notSaved('der Browser meldet „RuntimeError“')]);
    assert.equal(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.saved())), false);

    await typeInto(page, 'E2_2_1', '580');
    await noticeSays(page, []);
    await saved(page);
    await page.reload();
    await ready(page);
    assert.deepEqual(await values(page, ['E2_1_1', 'E2_2_1']), ['620', '580']);
  });
});

// The core's words for each reason the page gives for a storage error
// (which error is which reason: web/tests/unit/storage.test.mjs), and the
// notice's line around one, as the page words them. The browsers' own
// errors, with a real full disk, are above; these are the ones that disk
// does not bring here.
describe('a storage error, as the page words it', () => {
  test('each reason, and the notice\'s line with it, in the core\'s words', async () => {
    const browser = await launchChromium();
    const page = await browser.newPage({ locale: 'de-DE' });
    await page.goto(`${server.origin}/`);
    await ready(page);
    const cases = [
      [{ key: 'StorageDiskFull' }, 'kein Platz auf dem Datenträger'],
      [{ key: 'StorageQuotaOrDisk' }, 'der Speicher des Browsers für diese Seite oder der Datenträger ist voll'],
      [{ key: 'StorageNone' }, 'der Browser gibt dieser Seite keinen Speicher'],
      [{ key: 'StorageBlocked' }, 'ein anderer Tab mit Talvenor sperrt den Speicher; ein Neuladen der anderen Tabs gibt ihn frei'],
      [{ key: 'StorageForeign' }, 'eine fremde Datenbank im Browser trägt den Namen „talvenor“'],
      [{ key: 'StorageUnreadable' }, 'ein anderer Tab hat Eingaben gesichert, die diese Version von Talvenor nicht lesen kann; bitte die Seite neu laden'],
      [{ key: 'StorageOther', name: 'UnknownError' }, 'der Browser meldet „UnknownError“'],
    ];
    const worded = await page.evaluate((reasons) => Promise.all([import('./app.js'), import('./storage.js')])
      .then(([{ talvenor }, { reasonText, worded }]) => reasons.map((reason) => {
        const text = (key) => talvenor.text(key);
        const because = reasonText(reason, text);
        return [because, worded(text, 'NotSaved', because), worded(text, 'CannotReadSaved', because)];
      })), cases.map(([reason]) => reason));
    for (const [i, [reason, text]] of cases.entries()) {
      assert.deepEqual(worded[i], [text, notSaved(text), `Die gesicherten Eingaben können nicht gelesen werden: ${text}.`], reason.key);
    }
    await browser.close();
  });
});

// A database named "talvenor" that the page did not make: it is left as it
// is, and the page says that it keeps nothing.
describe('a foreign database under the page\'s name', () => {
  const foreign = [
    { name: 'another version', version: 3, store: 'session' },
    { name: 'no store "session"', version: 1, store: 'daten' },
  ];
  for (const c of foreign) {
    test(`${c.name}: says entries are not kept, and leaves it as it was`, async () => {
      const browser = await launchChromium();
      const context = await browser.newContext({ locale: 'de-DE', serviceWorkers: 'block' });
      const page = await context.newPage();
      // Made on the page's origin before the page is ever loaded there.
      await page.goto(`${server.origin}/manifest.webmanifest`);
      await page.evaluate(({ version, store }) => new Promise((resolve, reject) => {
        const request = indexedDB.open('talvenor', version);
        request.onupgradeneeded = () => request.result.createObjectStore(store).put('fremd', 'current');
        request.onsuccess = () => { request.result.close(); resolve(); };
        request.onerror = () => reject(request.error);
      }), c);
      const look = () => page.evaluate(() => new Promise((resolve) => {
        const request = indexedDB.open('talvenor');
        request.onsuccess = () => {
          const db = request.result;
          const stores = [...db.objectStoreNames];
          const get = db.transaction(stores).objectStore(stores[0]).getAll();
          get.onsuccess = () => { db.close(); resolve({ version: db.version, stores, records: get.result }); };
        };
      }));
      const before = await look();

      await page.goto(`${server.origin}/`);
      await ready(page);
      const said = [notSaved('eine fremde Datenbank im Browser trägt den Namen „talvenor“')];
      assert.deepEqual(await notice(page), said, 'said at the start, before anything is typed');
      await typeInto(page, 'E1_frisch', '1000');
      await noticeSays(page, said);
      assert.equal(await page.evaluate(() => import('./app.js').then((app) => app.talvenor.saved())), false);
      await page.reload();
      await ready(page);
      assert.equal(await page.inputValue('#E1_frisch'), '0');
      assert.deepEqual(await notice(page), said, 'nothing was restored that could be incomplete');
      assert.deepEqual(await look(), before);
      await browser.close();
    });
  }
});
