// Reopening and sharing an export on a phone, and the installed app's
// file handler. Debian's chromium over the DevTools protocol.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { site } from './lib/server.mjs';
import { freshMassExampleFile } from './lib/examples.mjs';
import { phoneBrowser, phone, narrowPhone, wide, shot, caption, value, enterFreshMassExample, downloadExport } from './lib/phone.mjs';

const env = phoneBrowser();

describe('reopening and sharing an export', () => {
  async function chooseFile(page, name, buffer) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#BB_Oeffnen')]);
    await chooser.setFiles({ name, mimeType: 'text/csv', buffer });
  }

  test('"Öffnen" loads an export: its panel with its entries, ready to calculate', async () => {
    const { context, page } = await env.openPage();
    await chooseFile(page, 'D_Frisch.csv', freshMassExampleFile());
    await page.waitForFunction(() => document.getElementById('E2_1_1').value === '620');
    assert.ok(await page.isVisible('#Formular_Frischmasse'));
    assert.equal(await page.getAttribute('#BitBtn1', 'aria-current'), 'page');
    assert.equal(await value(page, 'E2_14_1'), '625');
    assert.equal(await value(page, 'E2_9_3'), '35');
    assert.equal(await caption(page, 'P2_Ergebnis'), '00 dt/ha');  // results are computed afresh
    await page.tap('#BB2_Berechnen');
    assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
    await context.close();
  });

  const refusals = [
    {
      name: 'Notizen.csv',
      bytes: Buffer.from('Name;Wert\r\nMais;3\r\n', 'latin1'),
      message: 'Die Datei „Notizen.csv“ ist kein Datenexport von Talvenor: Zeile 1 „Name;Wert“ ist keine Überschrift eines Talvenor-Exports.',
    },
    {
      name: 'D_Frisch.csv',
      bytes: Buffer.from(freshMassExampleFile().toString('latin1').replace('Anzahl Pflanzen:', 'Anzahl:'), 'latin1'),
      message: 'Die Datei „D_Frisch.csv“ ist kein Datenexport von Talvenor: Zeile 25 „Anzahl:;14“ passt nicht an diese Stelle.',
    },
    {
      name: 'gross.csv',
      bytes: Buffer.alloc(64 * 1024 + 1, 'a'),
      message: 'Die Datei „gross.csv“ ist größer als 64 KiB und damit kein Datenexport von Talvenor.',
    },
  ];

  test('a foreign file is refused with a message naming it, and nothing changes', async () => {
    const { context, page } = await env.openPage(narrowPhone);
    await page.fill('#E1_frisch', '1000');
    for (const { name, bytes, message } of refusals) {
      await chooseFile(page, name, bytes);
      await page.waitForSelector('#Fehler[open]');
      assert.equal(await page.textContent('#Fehler_Text'), message);
      // The message fits the screen, its OK within reach.
      const box = await page.locator('#Fehler').boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 360 && box.y + box.height <= 780, JSON.stringify(box));
      await shot(page, 'web-phone-360-Fehler');
      await page.tap('#Fehler_OK');
      assert.ok(await page.isVisible('#Formular_Erntetermin'));
      assert.equal(await value(page, 'E1_frisch'), '1000');
      assert.equal(await value(page, 'E2_1_1'), '0');
    }
    await context.close();
  });

  test('"Datenexport" shares the file where the device can, with the download\'s bytes', async () => {
    const sharing = await env.browser.newContext({ ...phone, locale: 'de-DE' });
    await sharing.addInitScript(() => {
      Object.defineProperty(navigator, 'canShare', { value: (data) => Boolean(data && data.files && data.files.length) });
      Object.defineProperty(navigator, 'share', {
        value: async ({ files }) => {
          window.shared = { name: files[0].name, type: files[0].type, bytes: [...new Uint8Array(await files[0].arrayBuffer())] };
        },
      });
    });
    const sharer = await sharing.newPage();
    const downloads = [];
    sharer.on('download', (download) => downloads.push(download));
    await sharer.goto(`${env.origin()}/`);
    await sharer.waitForSelector('#F_Main:not([aria-busy])');
    await enterFreshMassExample(sharer);
    await sharer.tap('#BB2_Berechnen');
    await sharer.tap('#BB_Export');
    const shared = await sharer.waitForFunction(() => window.shared).then((handle) => handle.jsonValue());
    assert.equal(shared.name, 'D_Frisch.csv');
    assert.equal(shared.type, 'text/csv');
    assert.deepEqual(Buffer.from(shared.bytes), freshMassExampleFile());
    assert.equal(downloads.length, 0, 'downloaded although the device shares');
    await sharing.close();
  });

  test('a device that cannot share downloads the same bytes', async () => {
    const { context, page } = await env.openPage(phone);
    await enterFreshMassExample(page);
    await page.tap('#BB2_Berechnen');
    const exported = await downloadExport(page);
    assert.equal(exported.name, 'D_Frisch.csv');
    assert.deepEqual(exported.bytes, freshMassExampleFile());
    await context.close();
  });

  test('on a wide screen a dropped export is opened', async () => {
    const { context, page } = await env.openPage(wide);
    await page.click('#BBKorn');
    for (const [i, cob] of ['280', '305', '260'].entries()) await page.fill(`#E4_${i + 1}_1`, cob);
    await page.click('#BB4_Berechnen');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#BB_Export')]);
    const bytes = await readFile(await download.path());
    await page.click('#BB4_Losch');
    await page.click('#BBErnte');
    assert.equal(await value(page, 'E4_1_1'), '0');

    const dataTransfer = await page.evaluateHandle((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], 'D_Korn.csv', { type: 'text/csv' }));
      return transfer;
    }, [...bytes]);
    await page.dispatchEvent('#F_Main', 'drop', { dataTransfer });
    await page.waitForFunction(() => document.getElementById('E4_1_1').value === '280');
    assert.ok(await page.isVisible('#Formular_Kornertrag'));
    assert.equal(await value(page, 'E4_3_1'), '260');
    await context.close();
  });

  test('the installed app opens .csv files', async () => {
    const manifest = JSON.parse(await readFile(`${site}/manifest.webmanifest`, 'utf8'));
    assert.deepEqual(manifest.file_handlers, [{ action: './', accept: { 'text/csv': ['.csv'] } }]);
  });
});
