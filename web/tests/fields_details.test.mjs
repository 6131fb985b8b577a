// The field list of an advisor with a thousand fields, and a field's
// details: the search narrowing the list as it is typed, the three orders,
// the day the target is reached in each row, field 500 reached in a few
// taps on the phone (390 × 844, touch) and a few keys at 1280 × 900; the
// details' dialog with its eight boxes, a refusal said beside them with
// nothing typed lost, the details kept over a reload and carried into the
// archive. Real taps, clicks and keys at the elements' places.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { phoneBrowser, phone, wide, shot } from './lib/phone.mjs';
import { seededUuids } from './lib/ids.mjs';
import { startServer } from './lib/server.mjs';
import { engines, until } from './lib/engines.mjs';

const env = phoneBrowser();
const bounded = { timeout: 30_000 };

// Until the element's text matches; bounded, and the text shown said when it does not.
async function untilText(page, id, pattern) {
  try {
    await page.waitForFunction(([el, source]) => new RegExp(source).test(document.getElementById(el)?.textContent ?? ''), [id, pattern.source], bounded);
  } catch (failure) {
    assert.match(await page.evaluate((el) => document.getElementById(el)?.textContent, id), pattern, failure.message);
  }
}
// A dialog's "close" event, on which the page acts (the focus back, the
// list drawn anew), comes a task after the tap or key that closed it: armed
// before the act, the test goes on once the page has acted, and fails when
// the dialog has not closed within the bounded wait.
async function untilClosed(page, id, act) {
  await page.evaluate(({ id, timeout }) => {
    const dialog = document.getElementById(id);
    window.closedForTest = new Promise((resolve, reject) => {
      dialog.addEventListener('close', () => { setTimeout(resolve, 0); }, { once: true });
      setTimeout(() => reject(new Error(`#${id} did not close`)), timeout);
    });
  }, { id, timeout: bounded.timeout });
  await act();
  await page.evaluate(() => window.closedForTest);
}
const rowNames = (page) => page.$$eval('#Felder_Liste .field-name', (els) => els.map((el) => el.textContent));
const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');
const focusedField = (page) => page.evaluate(() => document.activeElement?.closest('.field-row')?.querySelector('.field-name')?.textContent ?? null);

// The phone taps, the desktop clicks: both at the element's place.
const touchPages = new WeakSet();
const press = (page, selector) => (touchPages.has(page) ? page.tap(selector) : page.click(selector));
async function open(device) {
  const opened = await env.openPage(device);
  if (device.hasTouch) touchPages.add(opened.page);
  return opened;
}

// The fields' texts in the device's store, once one holds `text`; bounded.
const untilStored = (page, text) => page.waitForFunction((wanted) => new Promise((resolve) => {
  indexedDB.open('talvenor-felder').onsuccess = ({ target: { result: db } }) => {
    const all = db.transaction('felder').objectStore('felder').getAll();
    all.onsuccess = () => {
      db.close();
      resolve(all.result.some((record) => String(record).includes(wanted)));
    };
  };
}), text, bounded);

async function saveHarvestSample(page, name) {
  await press(page, '#E1_frisch');
  await page.keyboard.type('650');
  await press(page, '#E1_trocken');
  await page.keyboard.type('330');
  await press(page, '#BB1_Berechnen');
  await press(page, '#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await press(page, '#Probe_Feld');
  await page.keyboard.type(name);
  await press(page, '#Probe_Speichern');
  await untilText(page, 'Probe_Meldung', /gespeichert\.$/);
}

async function openFields(page) {
  await press(page, '#BB_Felder');
  await page.waitForSelector('#Felder[open]');
}

// At 1280 × 900: a harvest sample saved into "Nordschlag", the field chosen
// by the mouse and its details' dialog opened, the focus in its name.
async function wideDetailsOfNordschlag() {
  const opened = await open(wide);
  const { page } = opened;
  await saveHarvestSample(page, 'Nordschlag');
  await openFields(page);
  await page.click('#Felder_Liste .field-row');
  await page.click('#Feld_Bearbeiten');
  await page.waitForSelector('#Feld_Dialog[open]');
  assert.equal(await focusedId(page), 'Feld_Name');
  return opened;
}

async function exportedArchive(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), press(page, '#Archiv_Export')]);
  return JSON.parse(await readFile(await download.path(), 'utf8'));
}

// "Feld 1" to "Feld 1000", two samples each a week apart, the dry matter
// rising by one of five steps; "Feld 777" sampled last, "Feld 321" the one
// that reaches the target first. Each sample a copy, under its own id, field
// and day, of one the page saved and exported itself (a sample's dry matter
// is its session's, which the archive's reader checks), the ids from a fixed
// generator.
async function thousandFields(page) {
  await saveHarvestSample(page, 'Vorlage');
  for (const dry of ['333', '334', '335', '336', '337', '342']) {
    await press(page, '#E1_trocken');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type(dry);
    await press(page, '#BB1_Berechnen');
    await press(page, '#BB_Probe');
    await page.waitForSelector('#Probe_Dialog[open]');
    await press(page, '#Probe_Feld');
    await page.keyboard.type('Vorlage');
    await untilClosed(page, 'Probe_Dialog', () => press(page, '#Probe_Speichern'));
  }
  await openFields(page);
  await page.waitForFunction(() => document.querySelector('#Feld_Ansicht') && document.querySelectorAll('#Felder_Liste .field-row').length === 1, null, bounded);
  const models = (await exportedArchive(page)).proben.sort((x, y) => x.tm_prozent - y.tm_prozent);
  assert.equal(models.length, 7);
  assert.ok(models[0].tm_prozent < models[1].tm_prozent && models[5].tm_prozent < models[6].tm_prozent);
  const [first, ...later] = models;
  const fastest = later.pop();
  // Ids a fixed generator makes, so every run holds the same records.
  const uuid = seededUuids(20270102);
  const felder = Array.from({ length: 1000 }, (_, i) => ({ id: uuid(), name: `Feld ${i + 1}` }));
  const proben = felder.flatMap((feld, i) => [
    { ...first, id: uuid(), feld: feld.id, datum: '2026-09-01' },
    { ...(i === 320 ? fastest : later[i % 5]), id: uuid(), feld: feld.id, datum: i === 776 ? '2026-09-12' : '2026-09-08' },
  ]);
  const archive = Buffer.from(JSON.stringify({ format: 'talvenor-archiv', version: 1, felder, proben }));
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), press(page, '#Archiv_Import')]);
  await chooser.setFiles({ name: 'berater.json', mimeType: 'application/json', buffer: archive });
  await untilText(page, 'Felder_Meldung', /übernommen\.$/);
  await page.waitForFunction(() => document.querySelectorAll('#Felder_Liste .field-row').length === 1001, null, bounded);
}

describe('a thousand fields', () => {
  test('on the phone: the search narrows the list as it is typed, and "Feld 500" is four taps and three keys away', async () => {
    const { context, page } = await open(phone);
    await thousandFields(page);
    await press(page, '#Felder_Schliessen');

    let touches = 0;
    const tap = async (selector) => { await page.tap(selector); touches += 1; };
    await tap('#BB_Felder');
    await page.waitForSelector('#Felder[open]');
    // The search above the list, on the first screen.
    const box = await page.locator('#Felder_Suche').boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= 844, `the search at ${box.y}`);
    assert.equal(await page.getAttribute('#Felder_Suche', 'enterkeyhint'), 'search');
    await tap('#Felder_Suche');
    await page.keyboard.type('50');
    assert.deepEqual((await rowNames(page)).slice(0, 3), ['Feld 50', 'Feld 150', 'Feld 250']);
    await page.keyboard.type('0');
    assert.deepEqual(await rowNames(page), ['Feld 500']);
    assert.match(await page.textContent('#Felder_Liste .field-target'), /^Ziel-TM am: (frühestens )?\d\d\.\d\d\.\d{4}$/);
    await shot(page, 'felder-phone-Suche-Feld-500');
    await tap('#Felder_Liste .field-row');
    assert.equal(await page.textContent('#Feld_Ansicht h3'), 'Feld 500');
    assert.equal(await page.getAttribute('#Felder_Liste .field-row', 'aria-pressed'), 'true');
    assert.ok(touches <= 4, `${touches} taps`);

    // A search that finds nothing says so in place of the list; the field
    // chosen stays in view below.
    await page.tap('#Felder_Suche');
    await page.keyboard.type('x');
    assert.equal(await page.textContent('#Felder_Leer'), 'Kein Feld passt zur Suche.');
    assert.equal(await page.textContent('#Feld_Ansicht h3'), 'Feld 500');
    await shot(page, 'felder-phone-Suche-ohne-Treffer');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
    assert.equal(await page.inputValue('#Felder_Suche'), '');
    assert.equal((await rowNames(page)).length, 1001);
    await context.close();
  });

  test('at 1280 × 900: Tab to the search, Enter chooses the first found, the arrows go through the list, and the orders by keys', async () => {
    const { context, page } = await open(wide);
    await thousandFields(page);
    await press(page, '#Felder_Schliessen');
    await press(page, '#BB_Felder');
    await page.waitForSelector('#Felder[open]');
    assert.equal(await focusedId(page), 'Felder_Schliessen');
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'Felder_Suche');
    await page.keyboard.type('feld 500');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#Feld_Ansicht h3'), 'Feld 500');
    assert.equal(await focusedField(page), 'Feld 500');
    await shot(page, 'felder-wide-Feld-500');

    // Arrow up from the first row goes back to the search; there arrow
    // down goes to the first row, and on through the rows.
    await page.keyboard.press('ArrowUp');
    assert.equal(await focusedId(page), 'Felder_Suche');
    await page.keyboard.press('Backspace');
    assert.deepEqual((await rowNames(page)).slice(0, 3), ['Feld 50', 'Feld 150', 'Feld 250']);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedField(page), 'Feld 150');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#Feld_Ansicht h3'), 'Feld 150');

    // The order: Tab from the search to its choice, an arrow key changes
    // it. The search keeps to the thousand, without the page's own sample
    // of today.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    assert.equal(await focusedId(page), 'Felder_Suche');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('feld');
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'Felder_Ordnung');
    const orders = await page.$$eval('#Felder_Ordnung option', (els) => els.map((el) => el.textContent));
    assert.deepEqual(orders, ['Name', 'Letzte Probe', 'Ziel-TM erreicht']);
    const cases = [
      { order: 'lastSample', first: 'Feld 777' },
      { order: 'targetDate', first: 'Feld 321' },
    ];
    for (const { order, first } of cases) {
      await page.keyboard.press('ArrowDown');
      assert.equal(await page.inputValue('#Felder_Ordnung'), order);
      assert.equal((await rowNames(page))[0], first, order);
    }
    await shot(page, 'felder-wide-nach-Ziel-TM');
    await context.close();
  });
});

describe('a field\'s details', () => {
  const boxes = [
    { id: 'Feld_Sorte', typed: 'LG 30.222', inputMode: 'text' },
    { id: 'Feld_Reifezahl', typed: '2400', inputMode: 'numeric' },
    { id: 'Feld_Aussaat', typed: '1.5.2026', inputMode: 'text' },
    { id: 'Feld_Flaeche', typed: '12,5', inputMode: 'decimal' },
    { id: 'Feld_Breite', typed: '52,1234', inputMode: 'text' },
    { id: 'Feld_Laenge', typed: '9.8765', inputMode: 'text' },
  ];
  const about = ['Sorte: LG 30.222', 'Reifezahl: 240', 'Aussaat: 01.05.2026', 'Fläche: 12,5 ha'];

  test('on the phone: typed by taps, a refusal said beside the boxes with nothing lost, kept over a reload and in the archive', async () => {
    const { context, page } = await open(phone);
    await saveHarvestSample(page, 'Nordschlag');
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    assert.equal(await page.$('#Feld_Angaben'), null, 'no details given yet');
    await page.tap('#Feld_Bearbeiten');
    await page.waitForSelector('#Feld_Dialog[open]');
    assert.equal(await page.inputValue('#Feld_Name'), 'Nordschlag');
    assert.equal(await page.$eval('#Feld_Notizen', (el) => el.tagName), 'TEXTAREA');
    for (const { id, typed, inputMode } of boxes) {
      assert.equal(await page.getAttribute(`#${id}`, 'inputmode'), inputMode, id);
      await page.tap(`#${id}`);
      await page.keyboard.type(typed);
    }
    await page.tap('#Feld_Notizen');
    await page.keyboard.type('Südrand nass');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Wildschaden');

    // The maturity number has a digit too many: said below its box, in
    // German naming the box, and every box keeps what was typed.
    await page.tap('#Feld_Speichern');
    await untilText(page, 'Feld_Reifezahl_Fehler', /„Reifezahl \(FAO\/S\)“/);
    assert.ok(await page.isVisible('#Feld_Dialog[open]'));
    for (const { id, typed } of boxes) assert.equal(await page.inputValue(`#${id}`), typed, id);
    assert.equal(await page.inputValue('#Feld_Notizen'), 'Südrand nass\nWildschaden');
    assert.equal(await page.getAttribute('#Feld_Reifezahl', 'aria-describedby'), 'Feld_Reifezahl_Fehler');
    assert.equal(await focusedId(page), 'Feld_Reifezahl');
    await shot(page, 'felder-phone-Angaben-abgelehnt');

    await page.tap('#Feld_Reifezahl');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await untilClosed(page, 'Feld_Dialog', () => page.tap('#Feld_Speichern'));
    assert.equal(await page.textContent('#Felder_Meldung'), 'Angaben zum Feld „Nordschlag“ gespeichert.');
    assert.equal(await focusedId(page), 'Feld_Bearbeiten');
    const shown = await page.$$eval('#Feld_Angaben li', (els) => els.map((el) => el.textContent));
    for (const line of about) assert.ok(shown.includes(line), `${line} in ${shown}`);
    await shot(page, 'felder-phone-Angaben');

    // Over a reload, from the device's store.
    await untilStored(page, 'Wildschaden');
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    assert.deepEqual(await page.$$eval('#Feld_Angaben li', (els) => els.map((el) => el.textContent)), shown);
    await page.tap('#Feld_Bearbeiten');
    await page.waitForSelector('#Feld_Dialog[open]');
    assert.equal(await page.inputValue('#Feld_Reifezahl'), '240');
    assert.equal(await page.inputValue('#Feld_Aussaat'), '01.05.2026');
    assert.equal(await page.inputValue('#Feld_Notizen'), 'Südrand nass\nWildschaden');
    await untilClosed(page, 'Feld_Dialog', () => page.tap('#Feld_Abbrechen'));

    const [field] = (await exportedArchive(page)).felder;
    assert.deepEqual(
      { sorte: field.sorte, reifezahl: field.reifezahl, saat: field.saat, flaeche_ha: field.flaeche_ha, breite: field.breite, laenge: field.laenge, notizen: field.notizen },
      { sorte: 'LG 30.222', reifezahl: 240, saat: '2026-05-01', flaeche_ha: 12.5, breite: 52.1234, laenge: 9.8765, notizen: 'Südrand nass\nWildschaden' });
    await context.close();
  });

  test('at 1280 × 900 by keys: Enter goes from box to box, Escape leaves the details as they were, Ctrl+Enter in the notes saves', async () => {
    const { context, page } = await wideDetailsOfNordschlag();
    await page.keyboard.type(' Ost');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'Feld_Sorte');
    await page.keyboard.type('Amaroc');
    await untilClosed(page, 'Feld_Dialog', () => page.keyboard.press('Escape'));
    assert.equal(await focusedId(page), 'Feld_Bearbeiten');
    assert.equal(await page.textContent('#Feld_Ansicht h3'), 'Nordschlag');

    await page.keyboard.press('Enter');
    await page.waitForSelector('#Feld_Dialog[open]');
    assert.equal(await page.inputValue('#Feld_Sorte'), '', 'nothing kept of what was left');
    await page.keyboard.press('End');
    await page.keyboard.type(' Ost');
    for (const id of ['Feld_Sorte', 'Feld_Reifezahl', 'Feld_Aussaat', 'Feld_Flaeche', 'Feld_Breite', 'Feld_Laenge', 'Feld_Notizen']) {
      await page.keyboard.press('Enter');
      assert.equal(await focusedId(page), id);
    }
    await page.keyboard.type('Erste Zeile');
    await page.keyboard.press('Enter');
    await page.keyboard.type('zweite');
    assert.ok(await page.isVisible('#Feld_Dialog[open]'), 'Enter in the notes is a line break');
    await shot(page, 'felder-wide-Angaben');
    await untilClosed(page, 'Feld_Dialog', () => page.keyboard.press('Control+Enter'));
    assert.equal(await page.textContent('#Felder_Meldung'), 'Angaben zum Feld „Nordschlag Ost“ gespeichert.');
    assert.equal(await page.textContent('#Feld_Ansicht h3'), 'Nordschlag Ost');
    assert.deepEqual(await rowNames(page), ['Nordschlag Ost']);
    assert.deepEqual(await page.$$eval('#Feld_Angaben li', (els) => els.map((el) => el.textContent)), ['Notizen: Erste Zeile', 'zweite']);

    // A name another field has is refused below the name's box, and the
    // dialog keeps it.
    await page.click('#Felder_Schliessen');
    await page.click('#BB_Probe');
    await page.waitForSelector('#Probe_Dialog[open]');
    await page.click('#Probe_Feld');
    await page.keyboard.type('Südhang');
    await page.click('#Probe_Speichern');
    await untilText(page, 'Probe_Meldung', /„Südhang“ gespeichert\.$/);
    await openFields(page);
    await page.click('#Felder_Liste .field-row >> text=Südhang');
    await page.click('#Feld_Bearbeiten');
    await page.waitForSelector('#Feld_Dialog[open]');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Nordschlag Ost');
    await page.click('#Feld_Speichern');
    await untilText(page, 'Feld_Name_Fehler', /„Nordschlag Ost“/);
    assert.equal(await page.inputValue('#Feld_Name'), 'Nordschlag Ost');
    assert.equal(await focusedId(page), 'Feld_Name');
    await shot(page, 'felder-wide-Name-vergeben');
    await context.close();
  });
});

// Where the dialog's refusal stands, as a screen reader and a thumb meet it:
// which box is marked and described by which line, the focus and its
// selection, and the places of the focused box and its line.
const refusalState = () => {
  const dialog = document.getElementById('Feld_Dialog');
  const focused = document.activeElement;
  const rect = (el) => {
    const { left, top, right, bottom } = el.getBoundingClientRect();
    return { left, top, right, bottom };
  };
  const line = focused && document.getElementById(`${focused.id}_Fehler`);
  return {
    focused: focused?.id ?? '',
    chosen: focused ? [focused.selectionStart, focused.selectionEnd, focused.value.length] : [],
    invalid: [...dialog.querySelectorAll('[aria-invalid]')].map((el) => `${el.id}=${el.getAttribute('aria-invalid')}`),
    describedBy: [...dialog.querySelectorAll('[aria-describedby]')].map((el) => `${el.id}>${el.getAttribute('aria-describedby')}`),
    shown: [...dialog.querySelectorAll('.field-box-problem, .field-details-problem')].filter((el) => !el.hidden).map((el) => `${el.id}: ${el.textContent}`),
    // Read out as it is said, not only as the focused box's description.
    said: [...dialog.querySelectorAll('[role="alert"]')].filter((el) => !el.hidden && el.textContent).map((el) => el.textContent),
    enterKeyHint: focused?.enterKeyHint ?? '',
    box: focused ? rect(focused) : null,
    line: line ? rect(line) : null,
    dialog: rect(dialog),
    seen: { top: 0, bottom: window.visualViewport?.height ?? window.innerHeight },
  };
};

// The refused box and the line below it, both seen: within the dialog's
// view and the screen's.
function assertSaidBelow(state, id, message, at) {
  assert.equal(state.focused, id, at);
  assert.deepEqual(state.invalid, [`${id}=true`], at);
  assert.deepEqual(state.describedBy, [`${id}>${id}_Fehler`], at);
  assert.deepEqual(state.shown, [`${id}_Fehler: ${message}`], at);
  assert.deepEqual(state.said, [], `${at}: read with the box it moved the focus to, once`);
  const { box, line, dialog, seen } = state;
  assert.ok(line.top >= box.bottom - 1 && line.top - box.bottom < 16, `${at}: the line at ${line.top}, the box ending at ${box.bottom}`);
  assert.ok(Math.abs(line.left - box.left) < 1, `${at}: the line at ${line.left}, the box at ${box.left}`);
  for (const [what, r] of [['box', box], ['line', line]]) {
    assert.ok(r.top >= Math.max(dialog.top, seen.top) - 1 && r.bottom <= Math.min(dialog.bottom, seen.bottom) + 1,
      `${at}: the ${what} at ${r.top}–${r.bottom}, the dialog ${dialog.top}–${dialog.bottom}`);
  }
}

describe('a refused detail', () => {
  // A refused text in each box, typed by keys or, where no key types it, a
  // control character, brought by the keyboard's text input as a paste is.
  const refusals = [
    { id: 'Feld_Name', typed: '', message: 'Das Feld braucht einen Namen.' },
    { id: 'Feld_Sorte', inserted: 'LG\u0007', message: '„Sorte“ darf keine Steuerzeichen enthalten.' },
    { id: 'Feld_Reifezahl', typed: '1200', message: '„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein.' },
    { id: 'Feld_Aussaat', typed: '31.02.2026', message: '„Aussaat“: „31.02.2026“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben.' },
    { id: 'Feld_Flaeche', typed: 'abc', message: '„Fläche (ha)“: „abc“ ist keine Zahl.' },
    { id: 'Feld_Breite', typed: '91', message: '„Breite (°)“ muss zwischen -90 und 90 liegen.' },
    { id: 'Feld_Laenge', typed: '8,x', message: '„Länge (°)“: „8,x“ ist keine Zahl.' },
    { id: 'Feld_Notizen', inserted: 'nass\u0007', message: '„Notizen“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten.' },
  ];

  test('on the phone: each box refused is marked, said below and given the focus with its text chosen, in sight; nothing is stored', async () => {
    const { context, page } = await open(phone);
    await saveHarvestSample(page, 'Nordschlag');
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    for (const { id, typed, inserted, message } of refusals) {
      await page.tap('#Feld_Bearbeiten');
      await page.waitForSelector('#Feld_Dialog[open]');
      const shown = await page.inputValue(`#${id}`);
      assert.equal(shown, id === 'Feld_Name' ? 'Nordschlag' : '', `${id}: nothing stored before`);
      await page.tap(`#${id}`);
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Backspace');
      if (inserted) await page.keyboard.insertText(inserted);
      else await page.keyboard.type(typed);
      const text = inserted ?? typed;
      assert.equal(await page.inputValue(`#${id}`), text, id);
      // Tapped at the dialog's foot, the box may be far above.
      await page.tap('#Feld_Speichern');
      await untilText(page, `${id}_Fehler`, new RegExp(`^${message.replace(/[()?.*+^$[\]\\|{}]/g, '\\$&')}$`));
      assert.ok(await page.isVisible('#Feld_Dialog[open]'), id);
      assert.equal(await page.inputValue(`#${id}`), text, `${id}: kept as typed`);
      assert.ok(await page.isHidden('#Feld_Fehler'), id);
      const state = await page.evaluate(refusalState);
      assertSaidBelow(state, id, message, id);
      assert.deepEqual(state.chosen, [0, text.length, text.length], `${id}: its text chosen`);
      await shot(page, `felder-phone-abgelehnt-${id}`);
      await untilClosed(page, 'Feld_Dialog', () => page.tap('#Feld_Abbrechen'));
    }
    // Nothing of it stored.
    await page.tap('#Feld_Bearbeiten');
    await page.waitForSelector('#Feld_Dialog[open]');
    for (const { id } of refusals) assert.equal(await page.inputValue(`#${id}`), id === 'Feld_Name' ? 'Nordschlag' : '', id);
    assert.deepEqual((await page.evaluate(refusalState)).invalid, [], 'opened anew, unmarked');
    await context.close();
  });

  test('at 1280 × 900 by keys: the topmost box wrong first, Enter in it tries again and moves the mark, Escape stores nothing', async () => {
    const { context, page } = await wideDetailsOfNordschlag();
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'Feld_Reifezahl');
    await page.keyboard.type('1200');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'Feld_Flaeche');
    await page.keyboard.type('abc');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'Feld_Notizen');
    await page.keyboard.press('Control+Enter');

    const maturity = refusals.find((r) => r.id === 'Feld_Reifezahl').message;
    await untilText(page, 'Feld_Reifezahl_Fehler', /Reifezahl/);
    let state = await page.evaluate(refusalState);
    assertSaidBelow(state, 'Feld_Reifezahl', maturity, 'the maturity first');
    assert.deepEqual(state.chosen, [0, 4, 4]);
    assert.equal(state.enterKeyHint, 'done');
    await shot(page, 'felder-wide-abgelehnt-Reifezahl');

    // Tried again unchanged: the focus stays, so the refusal is read out.
    await page.keyboard.press('Enter');
    await page.waitForFunction((said) => [...document.querySelectorAll('#Feld_Dialog [role="alert"]')].some((el) => el.textContent === said),
      maturity, { timeout: 10000 });
    state = await page.evaluate(refusalState);
    assert.equal(state.focused, 'Feld_Reifezahl');
    assert.deepEqual(state.shown, [`Feld_Reifezahl_Fehler: ${maturity}`]);

    // Typed over, Enter tries again: the maturity taken, the area refused
    // now, the old mark gone.
    await page.keyboard.type('240');
    await page.keyboard.press('Enter');
    await untilText(page, 'Feld_Flaeche_Fehler', /Fläche/);
    state = await page.evaluate(refusalState);
    assertSaidBelow(state, 'Feld_Flaeche', '„Fläche (ha)“: „abc“ ist keine Zahl.', 'then the area');
    assert.ok(await page.isHidden('#Feld_Reifezahl_Fehler'));
    assert.equal(await page.getAttribute('#Feld_Reifezahl', 'enterkeyhint'), 'next');
    assert.equal(await page.inputValue('#Feld_Reifezahl'), '240');

    // Escape leaves the field as it was.
    await page.keyboard.type('12,5');
    await untilClosed(page, 'Feld_Dialog', () => page.keyboard.press('Escape'));
    assert.equal(await focusedId(page), 'Feld_Bearbeiten');
    assert.equal(await page.$('#Feld_Angaben'), null, 'no details stored');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#Feld_Dialog[open]');
    assert.equal(await page.inputValue('#Feld_Reifezahl'), '');
    assert.deepEqual((await page.evaluate(refusalState)).shown, []);
    assert.deepEqual((await page.evaluate(refusalState)).said, []);

    // Mended in the box refused, Enter saves.
    await page.click('#Feld_Reifezahl');
    await page.keyboard.type('99');
    await page.click('#Feld_Speichern');
    await untilText(page, 'Feld_Reifezahl_Fehler', /Reifezahl/);
    await page.keyboard.type('250');
    await untilClosed(page, 'Feld_Dialog', () => page.keyboard.press('Enter'));
    assert.equal(await page.textContent('#Felder_Meldung'), 'Angaben zum Feld „Nordschlag“ gespeichert.');
    await context.close();
  });
});

// The same in the three engines a phone or a desktop may bring, by their
// own pointer and keys: the area refused, said below its box, which has
// the focus and is marked.
for (const [name, start] of Object.entries(engines)) {
  describe(`a refused detail in ${name}`, () => {
    let server;
    let browser;
    before(async () => {
      server = await startServer();
      browser = await start();
    });
    after(async () => {
      await browser?.quit();
      await server?.stop();
    });
    const shown = (id) => browser.run((el) => {
      const found = document.getElementById(el);
      return Boolean(found && (found.open ?? !found.hidden) && found.getClientRects().length);
    }, id);

    test('the area refused: said below its box, which has the focus, marked and described by it', async () => {
      await browser.open(`${server.origin}/`);
      await browser.tap('E1_frisch');
      await browser.typeKeys('650');
      await browser.tap('E1_trocken');
      await browser.typeKeys('330');
      await browser.tap('BB1_Berechnen');
      await browser.tap('BB_Probe');
      await until(() => shown('Probe_Dialog'), 'the sample dialog');
      await browser.tap('Probe_Feld');
      await browser.typeKeys('Nordschlag');
      await browser.tap('Probe_Speichern');
      await until(() => browser.run(() => /gespeichert\.$/.test(document.getElementById('Probe_Meldung')?.textContent ?? '')), 'the sample saved');
      await browser.tap('BB_Felder');
      await until(() => shown('Felder'), 'the fields');
      const row = await until(() => browser.run(() => {
        const el = document.querySelector('#Felder_Liste .field-row');
        if (!el) return null;
        el.scrollIntoView({ block: 'center', behavior: 'instant' });
        const { left, top, right, bottom } = el.getBoundingClientRect();
        return [Math.round((left + right) / 2), Math.round((top + bottom) / 2)];
      }), 'the field\'s row');
      await browser.tapAt(...row);
      await until(() => shown('Feld_Bearbeiten'), 'the field\'s view');
      await browser.tap('Feld_Bearbeiten');
      await until(() => shown('Feld_Dialog'), 'the details\' dialog');
      await browser.tap('Feld_Flaeche');
      await browser.typeKeys('abc');
      await browser.tap('Feld_Speichern');
      await until(() => shown('Feld_Flaeche_Fehler'), 'the refusal below the area');
      const state = await browser.run(refusalState);
      assertSaidBelow(state, 'Feld_Flaeche', '„Fläche (ha)“: „abc“ ist keine Zahl.', name);
      assert.deepEqual(state.chosen, [0, 3, 3], name);
      assert.equal(await browser.run(() => document.getElementById('Feld_Flaeche').value), 'abc');
      assert.equal(await shown('Feld_Fehler'), false);
    });
  });
}

describe('axe-core over the list and the details', () => {
  const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
  const violations = async (page) => {
    if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
    const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations);
    return found.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
  };

  test('no violations: the list searched, a search without a match, the details with a refusal beside them', async () => {
    const { context, page } = await open({ ...phone, bypassCSP: true });
    await saveHarvestSample(page, 'Nordschlag');
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    await page.tap('#Felder_Suche');
    await page.keyboard.type('nord');
    const states = [
      ['the list searched', async () => {}],
      ['no field matches', () => page.keyboard.type('x')],
      ['a refusal', async () => {
        await page.tap('#Feld_Bearbeiten');
        await page.tap('#Feld_Flaeche');
        await page.keyboard.type('-1');
        await page.tap('#Feld_Speichern');
        await untilText(page, 'Feld_Flaeche_Fehler', /„Fläche \(ha\)“/);
      }],
    ];
    for (const [name, reach] of states) {
      await reach();
      assert.deepEqual(await violations(page), [], name);
    }
    await context.close();
  });
});
