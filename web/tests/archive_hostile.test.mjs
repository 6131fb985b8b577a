// Files and stored records from elsewhere that the page must not take: an
// archive with a number beyond a double or a value the program never
// writes is refused whole, in German, and nothing is stored; a stored
// record that cannot be read leaves the rest to open, a note says so, and
// the archive carries it as it is. Debian's chromium, a phone with touch.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { phoneBrowser, phone, shot, caption, enterFreshMassExample } from './lib/phone.mjs';

const env = phoneBrowser();

// The records on the device, as the page's IndexedDB holds them: { felder: { id: text }, proben: … }.
const stored = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('talvenor-felder');
  request.onsuccess = () => {
    const db = request.result;
    if (!db.objectStoreNames.contains('felder')) {
      db.close();
      resolve({ felder: {}, proben: {} });
      return;
    }
    const transaction = db.transaction(['felder', 'proben']);
    const out = { felder: {}, proben: {} };
    for (const name of ['felder', 'proben']) {
      const cursor = transaction.objectStore(name).openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return;
        out[name][cursor.result.key] = cursor.result.value;
        cursor.result.continue();
      };
    }
    transaction.oncomplete = () => {
      db.close();
      resolve(out);
    };
  };
  request.onerror = () => reject(request.error);
}));

// Until the page's writes have landed; bounded.
async function waitForStored(page, felder, proben) {
  for (let i = 0; i < 100; ++i) {
    const now = await stored(page);
    if (Object.keys(now.felder).length === felder && Object.keys(now.proben).length === proben) return now;
    await page.waitForTimeout(50);
  }
  const now = await stored(page);
  assert.deepEqual([Object.keys(now.felder).length, Object.keys(now.proben).length], [felder, proben]);
  return now;
}

const fieldNames = (page) => page.$$eval('#Felder_Liste .field-name', (els) => els.map((el) => el.textContent));

async function saveExampleTo(page, name) {
  await enterFreshMassExample(page);
  await page.tap('#BB2_Berechnen');
  assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
  await page.tap('#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await page.tap('#Probe_Feld');
  await page.keyboard.type(name);
  await page.tap('#Probe_Speichern');
  await page.waitForSelector('#Probe_Dialog:not([open])', { state: 'attached' });
}

async function openFields(page) {
  await page.tap('#BB_Felder');
  await page.waitForSelector('#Felder[open]');
}

async function exportArchive(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
  return readFile(await download.path());
}

// Through the page's own file input, as a user picks a file.
async function importFile(page, name, text) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text) });
}

const inserted = (text, after, what) => {
  assert.ok(text.includes(after), after);
  return text.replace(after, `${after}\n\t\t\t${what}`);
};

describe('hostile archives and stored records on a phone', () => {
  test('an archive with 1e300, 1E999 or an area of −5 is refused whole, in German, and nothing is stored', async () => {
    const first = await env.openPage(phone);
    await saveExampleTo(first.page, 'Nordschlag');
    await openFields(first.page);
    const good = (await exportArchive(first.page)).toString('utf8');
    await first.context.close();

    const damaged = 'Die Archivdatei ist beschädigt und wurde nicht übernommen: ';
    const sample = /^Probe 1 vom \d\d\.\d\d\.\d{4} im Feld „Nordschlag“: /;
    const cases = [
      {
        text: inserted(good, '"formular": "Formular_Frischmasse",', '"tm_prozent": 1e300,'),
        reason: '„tm_prozent“ ist 1e+300, erlaubt sind 0 bis 100.',
        where: sample,
      },
      {
        text: inserted(good, '"formular": "Formular_Frischmasse",', '"tm_prozent": 1E999,'),
        reason: '„tm_prozent“ ist 1E999 und damit zu groß.',
        where: sample,
      },
      {
        text: inserted(good, '"name": "Nordschlag",', '"flaeche_ha": -5,'),
        reason: '„flaeche_ha“ ist -5, erlaubt ist mehr als 0 und höchstens 100000.',
        where: /^Feld 1 \(„Nordschlag“\): /,
      },
    ];
    const { context, page } = await env.openPage(phone);
    await openFields(page);
    for (const c of cases) {
      await importFile(page, 'fremd.json', c.text);
      await page.waitForSelector('#Fehler[open]');
      const message = await page.textContent('#Fehler_Text');
      assert.ok(message.startsWith(damaged), message);
      let rest = message.slice(damaged.length);
      assert.match(rest, c.where);
      rest = rest.replace(c.where, '');
      assert.equal(rest, c.reason);
      await shot(page, 'archiv-feindlich');
      await page.tap('#Fehler_OK');
      await page.waitForSelector('#Fehler:not([open])', { state: 'attached' });
      assert.equal(await page.textContent('#Felder_Liste'), 'Noch keine Felder: „Probe speichern“ legt das erste an.');
    }
    await waitForStored(page, 0, 0);
    // The good one still goes in after them.
    await importFile(page, 'gut.json', good);
    await page.waitForSelector('#Felder_Meldung:has-text("übernommen")');
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);
    await waitForStored(page, 1, 1);
    await context.close();
  });

  test('a stored record that cannot be read leaves the rest, is said once, and the archive carries it as it is', async () => {
    const { context, page } = await env.openPage(phone);
    await saveExampleTo(page, 'Nordschlag');
    const before = await waitForStored(page, 1, 1);
    const good = Object.values(before.proben)[0];
    // Another program's records in the page's store: a number beyond a
    // double, a value that is no text (an object), and a sample of a field that is not there.
    const hostile = {
      '00000000-0000-4000-8000-000000000001': good.replace(/"id":"[^"]*"/, '"id":"00000000-0000-4000-8000-000000000001"')
        .replace('"formular"', '"tm_prozent":1E999,"formular"'),
      '00000000-0000-4000-8000-000000000002': { tm_prozent: 250 },
      '00000000-0000-4000-8000-000000000003': good.replace(/"id":"[^"]*"/, '"id":"00000000-0000-4000-8000-000000000003"')
        .replace(/"feld":"[^"]*"/, '"feld":"00000000-0000-4000-8000-0000000000ff"'),
    };
    await page.evaluate((records) => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder');
      request.onsuccess = () => {
        const transaction = request.result.transaction('proben', 'readwrite');
        for (const [id, value] of Object.entries(records)) transaction.objectStore('proben').put(value, id);
        transaction.oncomplete = () => {
          request.result.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
      request.onerror = () => reject(request.error);
    }), hostile);

    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    assert.equal(await page.textContent('#Felder_Meldung'),
      '3 Proben können nicht gelesen werden; sie bleiben gespeichert und gehen ins Archiv.');
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);
    await shot(page, 'felder-unlesbar');

    const archive = JSON.parse((await exportArchive(page)).toString('utf8'));
    assert.equal(archive.proben.length, 1);
    assert.deepEqual(archive.unlesbar.map((u) => u.art), ['probe', 'probe', 'probe']);
    assert.deepEqual(new Set(archive.unlesbar.map((u) => u.text)),
      new Set([hostile['00000000-0000-4000-8000-000000000001'], '{"tm_prozent":250}', hostile['00000000-0000-4000-8000-000000000003']]));
    // Kept on the device, untouched.
    const after = await stored(page);
    assert.equal(Object.keys(after.proben).length, 4);
    assert.equal(after.proben['00000000-0000-4000-8000-000000000001'], hostile['00000000-0000-4000-8000-000000000001']);

    // A backup holding a readable sample under one of those ids: it is not
    // taken, so the stored record is never overwritten unseen.
    const backup = JSON.stringify({
      format: 'talvenor-archiv',
      version: 1,
      felder: Object.values(after.felder).map((f) => JSON.parse(f)),
      proben: [JSON.parse(good.replace(/"id":"[^"]*"/, '"id":"00000000-0000-4000-8000-000000000001"'))],
    });
    await importFile(page, 'vorher.json', backup);
    await page.waitForSelector('#Felder_Meldung:has-text("übernommen")');
    assert.equal(await page.textContent('#Felder_Meldung'), '0 Felder und 0 Proben übernommen. 1 Eintrag wurde '
      + 'nicht übernommen, weil das Gerät unter derselben Kennung einen unlesbaren Eintrag hält.');
    assert.equal((await stored(page)).proben['00000000-0000-4000-8000-000000000001'],
      hostile['00000000-0000-4000-8000-000000000001']);
    await context.close();
  });

  test('an archive carrying unreadable entries says, as the desktop does, that they were not taken', async () => {
    const { context, page } = await env.openPage(phone);
    await saveExampleTo(page, 'Nordschlag');
    await waitForStored(page, 1, 1);
    await openFields(page);
    const archive = JSON.parse((await exportArchive(page)).toString('utf8'));
    // Four of another device's records it could not read, and one new field.
    archive.unlesbar = [{ art: 'probe', text: '{"tm_prozent":250}' }, { art: 'feld', text: 'kein JSON' },
      { art: 'probe', text: '' }, { art: 'probe', text: '{"id":7}' }];
    archive.felder.push({ ...archive.felder[0], id: '00000000-0000-4000-8000-0000000000aa', name: 'Ostacker' });
    await importFile(page, 'mit-unlesbaren.json', JSON.stringify(archive));
    await page.waitForSelector('#Felder_Meldung:has-text("übernommen.")');
    assert.equal(await page.textContent('#Felder_Meldung'),
      '1 Feld und 0 Proben übernommen. 4 unlesbare Einträge des Archivs wurden nicht übernommen.');
    await waitForStored(page, 2, 1);
    await context.close();
  });

  test('a paste longer than a sample holds is cut in the field, and its sample reads back after a reload', async () => {
    const { context, page } = await env.openPage(phone);
    await enterFreshMassExample(page);
    await page.tap('#E2_1_1');  // the tap selects the field's text: the paste replaces it
    await page.waitForFunction(() => document.activeElement?.id === 'E2_1_1');
    await page.keyboard.insertText('7'.repeat(200 * 1024));
    const kept = await page.$eval('#E2_1_1', (el) => el.value);
    assert.match(kept, /^7+$/);
    assert.ok(kept.length > 100000 && kept.length <= 4 * 32767, `${kept.length} digits kept`);
    await page.tap('#BB_Probe');
    await page.waitForSelector('#Probe_Dialog[open]');
    await page.tap('#Probe_Feld');
    await page.keyboard.type('Nordschlag');
    await page.tap('#Probe_Speichern');
    await page.waitForSelector('#Probe_Dialog:not([open])', { state: 'attached' });
    await waitForStored(page, 1, 1);

    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    assert.doesNotMatch(await page.textContent('#Felder_Meldung'), /nicht gelesen/);
    const archive = JSON.parse((await exportArchive(page)).toString('utf8'));
    assert.equal(archive.proben.length, 1);
    assert.equal(archive.unlesbar, undefined);
    await context.close();
  });

  test('a stored value that is no text even for JSON (a BigInt, a cycle) is carried as JavaScript writes it', async () => {
    const { context, page } = await env.openPage(phone);
    await saveExampleTo(page, 'Nordschlag');
    await waitForStored(page, 1, 1);
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder');
      request.onsuccess = () => {
        const transaction = request.result.transaction(['felder', 'proben'], 'readwrite');
        const cycle = { name: 'Kreis' };
        cycle.self = cycle;
        transaction.objectStore('felder').put(cycle, '00000000-0000-4000-8000-000000000011');
        transaction.objectStore('proben').put(12345678901234567890n, '00000000-0000-4000-8000-000000000012');
        transaction.oncomplete = () => {
          request.result.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
      request.onerror = () => reject(request.error);
    }));

    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    assert.equal(await page.textContent('#Felder_Meldung'),
      '1 Feld und 1 Probe können nicht gelesen werden; sie bleiben gespeichert und gehen ins Archiv.');
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);
    const archive = JSON.parse((await exportArchive(page)).toString('utf8'));
    assert.deepEqual(archive.unlesbar.map((u) => [u.art, u.text]),
      [['feld', '[object Object]'], ['probe', '12345678901234567890']]);
    await context.close();
  });
});
