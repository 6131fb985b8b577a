// The weather and the harvest plan on the page, by taps on a phone (390 ×
// 844 with touch) and clicks on a wide screen: DWD's zip picked through
// "Wetterdaten laden" changes how a field's harvest date is forecast, and
// stays over a reload; zips the page must not unpack are refused whole in
// the core's words and nothing is kept; "Ernteplan" refuses a capacity of
// 0 beside its box, which keeps the focus, saves the core's CSV in
// Windows-1252, and prints alone on one A4 page. The page's clock stands at
// 1 September 2026, inside the weather's season, so that every run sees the
// same forecast. Debian's chromium over the DevTools protocol.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { promisify } from 'node:util';
import { phoneBrowser, phone, wide, shot } from './lib/phone.mjs';
import { dwdDailyText, dwdZip, markedEncrypted, mosmixKml, mosmixKmz, withClaimedSize, withEntryHeader, zipOfMany, zipOfTwins } from './lib/weather.mjs';

const env = phoneBrowser();
const bounded = { timeout: 30_000 };
const today = new Date('2026-09-01T10:00:00');

// Observed days from the year before to the day before the page's today, a
// cool spring and a warm summer.
const season = dwdDailyText({
  from: new Date(Date.UTC(2025, 0, 1)),
  to: new Date(Date.UTC(2026, 8, 1)),
  mean: (day) => 8 + 12 * Math.sin(Math.PI * (day.getUTCMonth() + day.getUTCDate() / 31 - 2) / 9),
});
const seasonZip = dwdZip(season, { to: '20260901' });

async function openAt(device, options = {}) {
  const context = await env.browser.newContext({ ...device, acceptDownloads: true, locale: 'de-DE', ...options });
  await context.clock.setFixedTime(today);
  const page = await context.newPage();
  await page.goto(`${env.origin()}/`);
  await page.waitForSelector('#F_Main:not([aria-busy])');
  return { context, page };
}

// axe-core's rules over the page as it stands (the context made with bypassCSP).
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
async function axeViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations);
  return found.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
}

const tapOrClick = (page, selector) => (page.viewportSize().width < 600 ? page.tap(selector) : page.click(selector));

// A dry-matter sample of the harvest-date panel (650 g fresh, `dried` g
// dried) saved into the field so named.
async function saveDrySample(page, name, dried = '326') {
  for (const [box, grams] of [['E1_frisch', '650'], ['E1_trocken', dried]]) {
    await tapOrClick(page, `#${box}`);
    await page.keyboard.press('End');
    for (let i = 0; i < 6; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type(grams);
  }
  await tapOrClick(page, '#BB1_Berechnen');
  await tapOrClick(page, '#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await tapOrClick(page, '#Probe_Feld');
  await page.keyboard.type(name);
  await tapOrClick(page, '#Probe_Speichern');
  await page.waitForSelector('#Probe_Dialog:not([open])', { state: 'attached' });
  await page.waitForFunction(() => /gespeichert/.test(document.getElementById('Probe_Meldung').textContent), null, bounded);
}

async function openField(page, name) {
  await tapOrClick(page, '#BB_Felder');
  await page.waitForSelector('#Felder[open]');
  await tapOrClick(page, `#Felder_Liste .field-row:has-text("${name}")`);
  await page.waitForSelector('#Feld_Ansicht:not([hidden]) #Verfahren');
}

// The chosen field's area typed into its details.
async function typeArea(page, area) {
  await tapOrClick(page, '#Feld_Bearbeiten');
  await page.waitForSelector('#Feld_Dialog[open]');
  await tapOrClick(page, '#Feld_Flaeche');
  await page.keyboard.type(area);
  await tapOrClick(page, '#Feld_Speichern');
  await page.waitForSelector('#Feld_Dialog:not([open])', { state: 'attached' });
}

// Picked through the file chooser the tap on "Wetterdaten laden" opened.
async function pickWeather(page, name, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), tapOrClick(page, '#Wetter_Laden')]);
  assert.equal(await chooser.element().getAttribute('accept'), '.zip,.txt,.kmz,.kml');
  await chooser.setFiles({ name, mimeType: 'application/zip', buffer });
}

const untilStatus = (page, pattern) => page.waitForFunction((source) => new RegExp(source).test(document.getElementById('Felder_Meldung').textContent), pattern.source, bounded);

// The keys of the page's stored weather.
const storedWeather = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('talvenor-felder');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result;
    if (!db.objectStoreNames.contains('wetter')) {
      db.close();
      resolve(null);
      return;
    }
    const keys = db.transaction('wetter').objectStore('wetter').getAllKeys();
    keys.onsuccess = () => {
      db.close();
      resolve(keys.result);
    };
  };
}));

async function untilStoredWeather(page, expected) {
  for (let i = 0; i < 100; ++i) {
    if (JSON.stringify(await storedWeather(page)) === JSON.stringify(expected)) return;
    await page.waitForTimeout(50);
  }
  assert.deepEqual(await storedWeather(page), expected);
}

const straightLine = 'Verfahren: Gerade durch die Proben';
const byWeather = /^Verfahren: Temperatursumme.* – DWD-Station (.*\b)?1766\b/;

// Neither the page nor a table scrolls the view sideways, and every
// control visible takes a thumb.
async function fitsThePhone(page, within) {
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), 'the page scrolls sideways');
  for (const control of await page.$$(`${within} button:visible, ${within} input:visible:not([type="checkbox"]), ${within} label.season-field:visible`)) {
    const box = await control.boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, `${await control.evaluate((el) => el.id || el.textContent)} is ${box.width} × ${box.height} px`);
    assert.ok(box.x >= 0 && box.x + box.width <= 390 + 0.5, `${await control.evaluate((el) => el.id || el.textContent)} leaves the screen`);
  }
}

describe('the weather on the page', () => {
  test('DWD\'s zip picked by taps changes the field\'s forecast to the temperature sums, kept over a reload', async () => {
    const { context, page } = await openAt(phone);
    await saveDrySample(page, 'Südhang');
    await openField(page, 'Südhang');
    assert.equal(await page.textContent('#Verfahren'), straightLine);
    const before = await page.textContent('#Vorhersage');

    await pickWeather(page, 'tageswerte_KL_01766_akt.zip', seasonZip);
    await untilStatus(page, /^Wetterdaten der DWD-Station Münster\/Osnabrück \(1766\) geladen: 01\.01\.2025 bis 01\.09\.2026\.$/);
    await untilStoredWeather(page, ['beobachtet-1766']);
    assert.match(await page.textContent('#Verfahren'), byWeather);
    assert.notEqual(await page.textContent('#Vorhersage'), before);
    assert.match(await page.textContent('#Erntefenster'), /^Erntefenster \d+–35 % TM: \d\d\.\d\d\.2026 bis \d\d\.\d\d\.2026$/);
    assert.ok((await page.$$eval('#Vorhersage_Hinweise li', (els) => els.map((el) => el.textContent))).includes('Wetterdaten: Deutscher Wetterdienst (DWD), Lizenz CC BY 4.0'));
    await fitsThePhone(page, '#Felder');

    // MOSMIX's forecast for the days ahead, a KMZ of a station beside it.
    await pickWeather(page, 'MOSMIX_L_2026090121_10315.kmz', mosmixKmz(mosmixKml()));
    await untilStatus(page, /^Vorhersage der .*10315.* geladen: 02\.09\.2026 bis 03\.09\.2026\.$/);
    await untilStoredWeather(page, ['beobachtet-1766', 'vorhersage-10315']);
    assert.match(await page.textContent('#Verfahren'), /, Vorhersage 10315$/);
    await shot(page, 'wetter-phone');

    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openField(page, 'Südhang');
    assert.match(await page.textContent('#Verfahren'), byWeather);
    await context.close();
  });

  test('weather loaded in one tab is in the other\'s open view, and travels in the archive into a fresh profile', async () => {
    const { context, page } = await openAt(phone);
    await saveDrySample(page, 'Südhang');
    const other = await context.newPage();
    await other.goto(`${env.origin()}/`);
    await other.waitForSelector('#F_Main:not([aria-busy])');
    await openField(other, 'Südhang');
    assert.equal(await other.textContent('#Verfahren'), straightLine);

    await openField(page, 'Südhang');
    await pickWeather(page, 'tageswerte_KL_01766_akt.zip', seasonZip);
    await untilStatus(page, /geladen/);
    await other.waitForFunction((source) => new RegExp(source).test(document.getElementById('Verfahren').textContent), byWeather.source, bounded);
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
    const archive = await readFile(await download.path());
    await context.close();

    const fresh = await openAt(phone);
    await fresh.page.tap('#BB_Felder');
    await fresh.page.waitForSelector('#Felder[open]');
    const [chooser] = await Promise.all([fresh.page.waitForEvent('filechooser'), fresh.page.tap('#Archiv_Import')]);
    await chooser.setFiles({ name: 'Talvenor-Archiv.json', mimeType: 'application/json', buffer: archive });
    await untilStatus(fresh.page, /^1 Feld und 1 Probe übernommen\.$/);
    await untilStoredWeather(fresh.page, ['beobachtet-1766']);
    await fresh.page.tap('#Felder_Liste .field-row:has-text("Südhang")');
    assert.match(await fresh.page.textContent('#Verfahren'), byWeather);
    await fresh.context.close();

    // The worker that read the archive refuses its weather: the import is
    // refused, not taken as one without weather.
    const refusing = await openAt(phone, { serviceWorkers: 'block' });
    await refusing.context.route('**/archive_worker.js', async (route) => {
      const response = await route.fetch();
      const body = (await response.text()).replace('data.weather ? shell.archiveWeather()', "data.weather ? { error: shell.fieldText('ArchiveNotRead') }");
      await route.fulfill({ response, body });
    });
    await refusing.page.tap('#BB_Felder');
    await refusing.page.waitForSelector('#Felder[open]');
    const [refused] = await Promise.all([refusing.page.waitForEvent('filechooser'), refusing.page.tap('#Archiv_Import')]);
    await refused.setFiles({ name: 'Talvenor-Archiv.json', mimeType: 'application/json', buffer: archive });
    await refusing.page.waitForSelector('#Fehler[open]', bounded);
    assert.match(await refusing.page.textContent('#Fehler_Text'), /\S/);
    assert.equal((await storedWeather(refusing.page))?.length ?? 0, 0);
    assert.equal(await refusing.page.$('#Felder_Liste .field-row'), null);
    await refusing.context.close();
  });

  test('two tabs loading years of one station at once: the stored record holds both', async () => {
    const { context, page } = await openAt(phone);
    await saveDrySample(page, 'Südhang');
    const other = await context.newPage();
    await other.goto(`${env.origin()}/`);
    await other.waitForSelector('#F_Main:not([aria-busy])');
    await openField(page, 'Südhang');
    await openField(other, 'Südhang');
    const year = (y, last = 31) => dwdZip(dwdDailyText({ from: new Date(Date.UTC(y, 0, 1)), to: new Date(Date.UTC(y, 11, last)) }), { from: `${y}0101`, to: `${y}12${last}` });
    await Promise.all([pickWeather(page, 'tageswerte_KL_01766_2024.zip', year(2024)), pickWeather(other, 'tageswerte_KL_01766_2025.zip', year(2025))]);
    await Promise.all([untilStatus(page, /geladen/), untilStatus(other, /geladen/)]);
    await untilStoredWeather(page, ['beobachtet-1766']);
    // Both writes land after their status is said: waited for, a bounded number of looks.
    const storedDays = () => page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const read = request.result.transaction('wetter').objectStore('wetter').get('beobachtet-1766');
        read.onsuccess = () => {
          request.result.close();
          resolve(JSON.parse(read.result).tage.length);
        };
      };
    }));
    let days = await storedDays();
    for (let i = 0; i < 100 && days !== 366 + 365; ++i) {
      await page.waitForTimeout(50);
      days = await storedDays();
    }
    assert.equal(days, 366 + 365);
    await context.close();
  });

  test('a stored station\'s weather that cannot be read is said, left as it is, and the field keeps its straight line', async () => {
    const { context, page } = await openAt(phone);
    await saveDrySample(page, 'Südhang');
    await openField(page, 'Südhang');
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const writing = request.result.transaction('wetter', 'readwrite');
        writing.objectStore('wetter').put('{"id":"beobachtet-1766","art":"beobachtet"', 'beobachtet-1766');
        writing.oncomplete = () => {
          request.result.close();
          resolve();
        };
      };
    }));
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openField(page, 'Südhang');
    await untilStatus(page, /Die gespeicherten Wetterdaten .* sind nicht lesbar und bleiben unverändert gespeichert/);
    assert.equal(await page.textContent('#Verfahren'), straightLine);
    assert.deepEqual(await storedWeather(page), ['beobachtet-1766']);

    // The station's weather loaded again: not written over what cannot be
    // read, the write said as failed.
    await pickWeather(page, 'tageswerte_KL_01766_akt.zip', seasonZip);
    await page.waitForSelector('#Fehler[open]', bounded);
    assert.match(await page.textContent('#Fehler_Text'), /JSON/);
    await page.tap('#Fehler_OK');
    const stored = await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const read = request.result.transaction('wetter').objectStore('wetter').get('beobachtet-1766');
        read.onsuccess = () => {
          request.result.close();
          resolve(read.result);
        };
      };
    }));
    assert.equal(stored, '{"id":"beobachtet-1766","art":"beobachtet"');
    await context.close();
  });

  const produkt = 'produkt_klima_tag_20250101_20260901_01766.txt';
  const damaged = (name) => `„${name}“ lässt sich nicht entpacken: Die ZIP-Datei ist beschädigt oder keine ZIP-Datei.`;
  test('a zip the page must not unpack, or without DWD\'s days, is refused whole in German and nothing is kept', async () => {
    const { context, page } = await openAt(phone);
    await saveDrySample(page, 'Südhang');
    await openField(page, 'Südhang');
    const refusals = [
      { name: 'kaputt.zip', bytes: seasonZip.subarray(0, seasonZip.length - 40), says: '„kaputt.zip“ lässt sich nicht entpacken: Die ZIP-Datei ist beschädigt oder keine ZIP-Datei.' },
      { name: 'geheim.zip', bytes: markedEncrypted(seasonZip), says: '„geheim.zip“ wird nicht entpackt: Sie ist mit einem Kennwort verschlüsselt.' },
      { name: 'viele.zip', bytes: zipOfMany(257), says: '„viele.zip“ wird nicht entpackt: Sie enthält mehr als 256 Dateien; so ist keine ZIP-Datei des DWD aufgebaut.' },
      // The directory claims more than the entry holds: the real length tells.
      { name: 'gross.zip', bytes: withClaimedSize(seasonZip, 1000), says: '„gross.zip“ lässt sich nicht entpacken: Die ZIP-Datei ist beschädigt oder keine ZIP-Datei.' },
      // The produkt file claiming the size of its header and first 100 days:
      // not read as the first 100 days.
      { name: 'kurz.zip', bytes: withEntryHeader(seasonZip, produkt, { size: Buffer.byteLength(season.split('\r\n').slice(0, 101).join('\r\n') + '\r\n') }), says: damaged('kurz.zip') },
      { name: 'pruefsumme.zip', bytes: withEntryHeader(seasonZip, produkt, { crc: 0x12345678 }), says: damaged('pruefsumme.zip') },
      { name: 'doppelt.zip', bytes: zipOfTwins(produkt, season, season), says: damaged('doppelt.zip') },
      { name: 'fremd.zip', bytes: zipOfMany(2), says: /^„fremd\.zip“ enthält keine Wetterdaten des DWD/ },
      { name: 'kaputt.kmz', bytes: mosmixKmz(mosmixKml().slice(0, 500)), says: '„kaputt.kmz“ wird nicht geladen (MOSMIX_L_2026090121_10315.kml): Die Vorhersagedatei ist kein gültiges XML.' },
    ];
    for (const { name, bytes, says } of refusals) {
      await pickWeather(page, name, bytes);
      await page.waitForSelector('#Fehler[open]', bounded);
      const text = await page.textContent('#Fehler_Text');
      if (says instanceof RegExp) assert.match(text, says, name);
      else assert.equal(text, says, name);
      await page.tap('#Fehler_OK');
      await page.waitForSelector('#Fehler:not([open])', { state: 'attached' });
      assert.equal(await page.textContent('#Verfahren'), straightLine, name);
    }
    assert.deepEqual(await storedWeather(page), []);
    await context.close();
  });
});

describe('the harvest plan on the page', () => {
  test('on a phone: the plan of the fields ticked, a capacity of 0 refused beside its box, and the CSV in Windows-1252', async () => {
    const { context, page } = await openAt(phone, { bypassCSP: true });
    await saveDrySample(page, 'Südhang', '326');
    await saveDrySample(page, 'Nordschlag', '335');
    await openField(page, 'Südhang');
    await typeArea(page, '10');
    await page.tap('#Felder_Liste .field-row:has-text("Nordschlag")');
    await typeArea(page, '2,5');
    await pickWeather(page, 'tageswerte_KL_01766_akt.zip', seasonZip);
    await untilStatus(page, /geladen/);
    assert.deepEqual(await axeViolations(page), [], 'the field\'s view with the weather');

    await page.tap('#Ernteplan');
    await page.waitForSelector('#EP_Dialog[open]');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'EP_Leistung');
    assert.equal(await page.getAttribute('#EP_Leistung', 'inputmode'), 'decimal');
    const ticks = await page.$$eval('#EP_Dialog .season-field', (labels) => labels.map((l) => `${l.textContent}:${l.querySelector('input').checked}`));
    assert.deepEqual(ticks, ['Nordschlag:true', 'Südhang:true']);
    assert.match(await page.textContent('#EP_Plan .plan-capacity'), /^Häcksler: 10 ha am Tag/);
    assert.deepEqual(await page.$$eval('#EP_Plan .plan-fields tbody td:first-child', (cells) => cells.map((c) => c.textContent)).then((names) => names.sort()), ['Nordschlag', 'Südhang']);
    await fitsThePhone(page, '#EP_Dialog');
    await shot(page, 'ernteplan-phone');

    // 0 ha a day: refused below the box, which keeps the focus and is marked.
    await page.tap('#EP_Leistung');
    await page.keyboard.type('0');
    await page.tap('#EP_Planen');
    assert.equal(await page.isVisible('#EP_Leistung_Fehler'), true);
    assert.match(await page.textContent('#EP_Leistung_Fehler'), /\S/);
    assert.equal(await page.getAttribute('#EP_Leistung', 'aria-invalid'), 'true');
    assert.equal(await page.getAttribute('#EP_Leistung', 'aria-describedby'), 'EP_Leistung_Fehler');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'EP_Leistung');
    assert.equal(await page.$('#EP_Plan table'), null);
    assert.deepEqual(await axeViolations(page), [], 'the plan with its capacity refused');

    // Mended: the plan again, the mark gone.
    await page.keyboard.press('Backspace');
    await page.keyboard.type('12,5');
    await page.keyboard.press('Enter');
    assert.equal(await page.isVisible('#EP_Leistung_Fehler'), false);
    assert.equal(await page.getAttribute('#EP_Leistung', 'aria-invalid'), null);
    assert.ok(await page.$('#EP_Plan table.plan-fields'));

    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#EP_CSV')]);
    assert.equal(download.suggestedFilename(), 'Ernteplan.csv');
    const bytes = await readFile(await download.path());
    // Windows-1252: "ü" one byte, 0xFC, and no UTF-8 anywhere.
    assert.ok(bytes.includes(Buffer.from('S\xfcdhang', 'latin1')), 'the field\'s name in Windows-1252');
    assert.ok(!bytes.includes(Buffer.from('ü', 'utf8')), 'UTF-8 in the CSV');
    assert.match(bytes.toString('latin1'), /;/);

    // Unticked, a field leaves the plan.
    await page.tap('#EP_Dialog .season-field:has-text("Nordschlag")');
    assert.doesNotMatch(await page.textContent('#EP_Plan table.plan-fields'), /Nordschlag/);
    await page.tap('#EP_Schliessen');
    await page.waitForSelector('#EP_Dialog:not([open])', { state: 'attached' });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Ernteplan');
    await context.close();
  });

  test('by keys: with the capacity refused a tick keeps the focus; the CSV is of the capacity typed, planned first', async () => {
    const { context, page } = await openAt(wide);
    await saveDrySample(page, 'Südhang', '326');
    await saveDrySample(page, 'Nordschlag', '335');
    await openField(page, 'Südhang');
    await typeArea(page, '10');
    await page.click('#Felder_Liste .field-row:has-text("Nordschlag")');
    await typeArea(page, '2,5');
    await pickWeather(page, 'tageswerte_KL_01766_akt.zip', seasonZip);
    await untilStatus(page, /geladen/);
    await page.click('#Ernteplan');
    await page.waitForSelector('#EP_Dialog[open]');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'EP_Leistung');

    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    assert.equal(await page.isVisible('#EP_Leistung_Fehler'), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'EP_Leistung');
    const onTick = () => page.evaluate(() => document.activeElement.type === 'checkbox');
    for (let i = 0; i < 5 && !(await onTick()); ++i) await page.keyboard.press('Tab');
    assert.ok(await onTick(), 'Tab reaches a tick');
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => document.activeElement.checked), false, 'Space unticks');
    assert.equal(await page.evaluate(() => document.activeElement.type), 'checkbox', 'the tick keeps the focus');
    assert.equal(await page.isVisible('#EP_Leistung_Fehler'), true);
    await page.keyboard.press('Space');

    // 5 typed, not planned: the CSV plans it first, and the view shows what it holds.
    await page.click('#EP_Leistung');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('12,5');
    await page.keyboard.press('Enter');
    assert.match(await page.textContent('#EP_Plan .plan-capacity'), /^Häcksler: 12,5 ha am Tag/);
    await page.click('#EP_Leistung');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type('5');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#EP_CSV')]);
    assert.match(await page.textContent('#EP_Plan .plan-capacity'), /^Häcksler: 5 ha am Tag/);
    const csv = (await readFile(await download.path())).toString('latin1');
    const csvDays = csv.split('\r\n\r\n')[0].split('\r\n').slice(1).filter(Boolean);
    assert.equal(csvDays.length, (await page.$$('#EP_Plan .plan-days tbody tr')).length, 'the CSV\'s days are the view\'s');
    for (const line of csvDays) assert.ok(Number(line.split(';')[2].replace(',', '.')) <= 5, line);
    await context.close();
  });

  test('on a wide screen: thirty fields printed alone on one A4 page', async () => {
    const { context, page } = await openAt(wide);
    // One sample saved by the page, carried to thirty fields with their
    // areas in an archive in the documented format.
    await saveDrySample(page, 'Vorlage');
    await page.click('#BB_Felder');
    await page.waitForSelector('#Felder[open]');
    const [exported] = await Promise.all([page.waitForEvent('download'), page.click('#Archiv_Export')]);
    const model = JSON.parse(await readFile(await exported.path(), 'utf8'));
    const fields = Array.from({ length: 30 }, (_, i) => ({
      ...model.felder[0],
      id: `00000000-0000-4000-8000-${String(i + 1).padStart(12, '0')}`,
      name: `Schlag ${String(i + 1).padStart(2, '0')}`,
      flaeche_ha: 4 + (i % 7),
    }));
    const samples = fields.map((field, i) => ({
      ...model.proben[0],
      id: `00000000-0000-4000-9000-${String(i + 1).padStart(12, '0')}`,
      feld: field.id,
      datum: `2026-08-${String(14 + (i % 18)).padStart(2, '0')}`,
    }));
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#Archiv_Import')]);
    await chooser.setFiles({ name: 'dreissig.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify({ ...model, felder: fields, proben: samples })) });
    await untilStatus(page, /übernommen/);
    await pickWeather(page, 'tageswerte_KL_01766_akt.zip', seasonZip);
    await untilStatus(page, /geladen/);
    await page.click('#Felder_Liste .field-row:has-text("Schlag 12")');
    await page.waitForSelector('#Feld_Ansicht:not([hidden]) #Verfahren');
    assert.match(await page.textContent('#Verfahren'), byWeather);
    await page.locator('#Verfahren').scrollIntoViewIfNeeded();
    await shot(page, 'wetter-wide');

    await page.click('#Ernteplan');
    await page.waitForSelector('#EP_Dialog[open]');
    await shot(page, 'ernteplan-wide');
    await page.evaluate(() => { window.print = () => {}; });
    await page.click('#EP_Drucken');
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#EP_Druck'), true);
    assert.equal(await page.isVisible('#EP_Dialog'), false);
    assert.equal(await page.isVisible('#Bericht'), false);
    assert.equal(await page.isVisible('#F_Main'), false);
    await page.emulateMedia({ media: null });

    const folder = await mkdtemp(join(tmpdir(), 'talvenor-plan-'));
    try {
      const cdp = await context.newCDPSession(page);
      const { data } = await cdp.send('Page.printToPDF', { preferCSSPageSize: true, printBackground: true });
      const pdf = join(folder, 'ernteplan.pdf');
      await writeFile(pdf, Buffer.from(data, 'base64'));
      if (process.env.TALVENOR_SCREENSHOTS) await writeFile(join(process.env.TALVENOR_SCREENSHOTS, 'ernteplan.pdf'), Buffer.from(data, 'base64'));
      const info = (await promisify(execFile)('pdfinfo', [pdf])).stdout;
      assert.match(info, /^Pages:\s+1$/m);
      // A4: 595 × 842 points.
      const [, w, h] = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info);
      assert.ok(Math.abs(w - 595.28) < 1 && Math.abs(h - 841.89) < 1, `${w} × ${h} pts`);
      const text = (await promisify(execFile)('pdftotext', ['-layout', pdf, '-'])).stdout;
      assert.match(text, /Ernteplan/);
      assert.match(text, /Schlag 01/);
      assert.match(text, /Schlag 30/);
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
    await context.close();
  });
});
