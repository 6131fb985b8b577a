// Typing a weight into any number field gives exactly that weight, in the
// field and in the export, wherever the tap or click into the field lands
// and whether or not the field had the focus: a field that a tap or click
// gives the focus selects its whole text, and so does the first tap or
// click into a field that got the focus another way (Tab). On touch a
// further tap selects it again; with a mouse a further click places the
// caret, as in any desktop field.
//
// A seeded draw of cases in each engine, with real input at real
// coordinates: chromium as a phone with touch (taps), Firefox and WebKitGTK
// with a mouse (WebKit collapses a field's selection only after the click).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './lib/server.mjs';
import { engines } from './lib/engines.mjs';
import { catchDownloads, lastDownload } from './lib/downloads.mjs';

const seed = 20261214;
const count = 25;

// mulberry32: a small PRNG with a fixed seed, so every run draws the same cases.
function random(state) {
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Every kind of number field; the dry-matter box and the row spacings carry no weight rule.
const pick = (draw, list) => list[Math.floor(draw() * list.length)];
const plant = (draw) => 1 + Math.floor(draw() * 20);
const kinds = [
  { kind: 'harvest-date sample', field: (draw) => pick(draw, ['E1_frisch', 'E1_trocken', 'E1_leer']) },
  { kind: 'fresh-mass grid', field: (draw) => `E2_${plant(draw)}_${1 + Math.floor(draw() * 5)}` },
  { kind: 'dry-mass grid', field: (draw) => `E3_${plant(draw)}_${1 + Math.floor(draw() * 6)}` },
  { kind: 'dry-matter box', field: (draw) => pick(draw, ['E3_frisch', 'E3_trocken', 'E3_leer']) },
  { kind: 'grain grid', field: (draw) => `E4_${plant(draw)}_${1 + Math.floor(draw() * 3)}` },
  { kind: 'row spacing', field: (draw) => pick(draw, ['E2_Reihenabstand', 'E3_Reihenabstand', 'E4_Reihenabstand']), decimal: true },
];
const menus = { E1: 'BBErnte', E2: 'BitBtn1', E3: 'BitBtn2', E4: 'BBKorn' };
// The fields of the dry-mass panel's second box, shown after a reference plant.
const inBox = (id) => /^E3_(frisch|trocken|leer|Reihenabstand)$/.test(id);

// Grams as a whole number; a row spacing in metres with a decimal comma.
function weight(draw, decimal) {
  if (!decimal) return String(1 + Math.floor(draw() * 9999));
  const hundredths = 1 + Math.floor(draw() * 249);
  const text = `${Math.floor(hundredths / 100)},${String(hundredths % 100).padStart(2, '0')}`;
  return text.replace(/,?0+$/, '');
}

function drawCases() {
  const draw = random(seed);
  return Array.from({ length: count }, (_, n) => {
    const kind = kinds[n % kinds.length];  // every kind, about as often
    const field = kind.field(draw);
    return {
      n,
      kind: kind.kind,
      field,
      menu: menus[field.slice(0, 2)],
      box: inBox(field),
      prior: draw() < 0.5 ? null : weight(draw, kind.decimal),  // null: the text it holds
      // How it got the focus before: not at all, a tap (then the caret to its
      // end, as after typing), or Tab and back.
      focus: pick(draw, ['none', 'pointer', 'Tab']),
      lands: pick(draw, ['left edge', 'centre', 'right']),
      weight: weight(draw, kind.decimal),
    };
  });
}

// Where each exported field stands in its panel's section: [line, field], from 0.
const dryColumns = [1, 6, 2, 3, 4, 5];
function exportedAt(id) {
  const sample = { E1_frisch: 2, E1_trocken: 3, E1_leer: 4, E3_frisch: 27, E3_trocken: 28, E3_leer: 29 };
  if (id in sample) return [sample[id], 1];
  const grid = /^E([234])_(\d+)_(\d)$/.exec(id);
  if (!grid) return null;  // the row spacings are not exported
  const [, panel, p, column] = grid.map(Number);
  return [2 + p, panel === 3 ? dryColumns.indexOf(column) : column - 1];
}

const fieldState = (id) => {
  const el = document.getElementById(id);
  return { value: el.value, start: el.selectionStart, end: el.selectionEnd, focused: document.activeElement === el };
};
const dialogOpen = () => document.getElementById('Fehler').open;

const runs = [
  ['chromium (touch)', () => engines.chromium({ touch: true })],
  ['firefox', () => engines.firefox()],
  ['webkit', () => engines.webkit()],
];

for (const [name, start] of runs) {
  describe(name, () => {
    let server;
    let browser;
    const touch = name.includes('touch');
    const typed = new Map();  // each field's text, as the export must have it
    before(async () => {
      server = await startServer();
      browser = await start();
      await browser.open(`${server.origin}/`);
      await browser.run(catchDownloads);
    });
    after(async () => {
      await browser?.quit();
      await server?.stop();
    });

    // A panel from its menu button; the dry-matter box needs a reference plant.
    async function openPanel(c) {
      await browser.tap(c.menu);
      if (c.box) await browser.tap('BB_Berechnung_31');
      assert.equal(await browser.run(dialogOpen), false, `seed ${seed}: no failure opening ${JSON.stringify(c)}`);
    }

    async function typeInto(id, text) {
      await browser.tap(id);
      await browser.typeKeys(text);
      typed.set(id, text);
    }

    test('the first field has the focus at the start, its text selected', async () => {
      assert.deepEqual(await browser.run(fieldState, 'E1_frisch'), { value: '0', start: 0, end: 1, focused: true });
      const [x, y] = await browser.reveal('E1_frisch').then((r) => [r.left + 3, (r.top + r.bottom) / 2]);
      await browser.tapAt(x, y);
      await browser.typeKeys('620');
      assert.equal((await browser.run(fieldState, 'E1_frisch')).value, '620');
      typed.set('E1_frisch', '620');
    });

    test(`${count} drawn cases (seed ${seed}): the typed weight replaces the field's text`, async () => {
      // The reference plant that opens the dry-matter box.
      await browser.tap('BitBtn2');
      await typeInto('E3_1_1', '1000');
      await typeInto('E3_1_6', '200');
      for (const c of drawCases()) {
        const what = `seed ${seed}, case ${JSON.stringify(c)}`;
        await openPanel(c);
        if (c.prior !== null) {
          await typeInto(c.field, c.prior);
          await openPanel(c);  // the focus leaves the field
        }
        const r = await browser.reveal(c.field);
        const y = (r.top + r.bottom) / 2;
        // Apart from where the next tap lands, which would make a double click.
        if (c.focus !== 'none') await browser.tapAt(r.left + (r.right - r.left) * 0.3, y);
        // As after typing in it: a caret at the end, nothing selected.
        if (c.focus === 'pointer') await browser.press('End');
        if (c.focus === 'Tab') {
          await browser.press('Tab');
          await browser.press('Shift+Tab');
        }
        const x = { 'left edge': r.left + 3, centre: (r.left + r.right) / 2, right: r.right - 3 }[c.lands];
        await browser.tapAt(x, y);
        const tapped = await browser.run(fieldState, c.field);
        assert.equal(tapped.focused, true, `${what}: the field has the focus`);
        if (c.focus === 'pointer' && !touch) {
          // A further click with a mouse places the caret.
          assert.equal(tapped.start, tapped.end, `${what}: a caret, nothing selected: ${JSON.stringify(tapped)}`);
          continue;
        }
        await browser.typeKeys(c.weight);
        const after = await browser.run(fieldState, c.field);
        assert.equal(after.value, c.weight, `${what}: the field holds ${JSON.stringify(after.value)}`);
        typed.set(c.field, c.weight);
        assert.equal(await browser.run(dialogOpen), false, `${what}: no failure`);
      }
    });

    test('the export has every typed weight', async () => {
      const panels = [['BBErnte', 'E1'], ['BitBtn1', 'E2'], ['BitBtn2', 'E3'], ['BBKorn', 'E4']];
      for (const [menu, prefix] of panels) {
        const fields = [...typed].filter(([id]) => id.startsWith(`${prefix}_`) && exportedAt(id));
        if (!fields.length) continue;
        await browser.tap(menu);
        await browser.tap('BB_Export');
        const { bytes } = await browser.run(lastDownload);
        const lines = Buffer.from(bytes).toString('latin1').split('\r\n').map((line) => line.split(';'));
        for (const [id, text] of fields) {
          const [line, field] = exportedAt(id);
          assert.equal(lines[line][field], text, `seed ${seed}: ${id} in the export: ${lines[line].join(';')}`);
        }
      }
    });
  });
}
