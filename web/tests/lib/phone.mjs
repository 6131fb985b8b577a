// What the phone tests share: the local server and one chromium for a test
// file, the devices, and the steps several tests take on a phone.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { serverAndChromium } from './server.mjs';
import { freshMains } from './examples.mjs';

export const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
export const narrowPhone = { viewport: { width: 360, height: 780 }, hasTouch: true, isMobile: true };
export const smallPhone = { viewport: { width: 320, height: 568 }, hasTouch: true, isMobile: true };
export const wide = { viewport: { width: 1280, height: 900 } };

export const menus = { BBErnte: 'Erntetermin', BitBtn1: 'Frischmasse', BitBtn2: 'Trockenmasse', BBKorn: 'Kornertrag' };

// The server and the browser of the calling test file, there from its
// first test to its last; openPage gives a loaded, wired page on a device.
export function phoneBrowser() {
  const env = serverAndChromium();
  env.origin = () => env.server.origin;
  env.openPage = async (device = phone, options = {}) => {
    const context = await env.browser.newContext({ ...device, acceptDownloads: true, locale: 'de-DE', ...options });
    const page = await context.newPage();
    await page.goto(`${env.server.origin}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    return { context, page };
  };
  return env;
}

// Screenshots for people to look at, where TALVENOR_SCREENSHOTS names a folder.
export async function shot(page, name) {
  if (process.env.TALVENOR_SCREENSHOTS) await page.screenshot({ path: `${process.env.TALVENOR_SCREENSHOTS}/${name}.png` });
}

export const caption = (page, id) => page.textContent(`#${id}`);
export const value = (page, id) => page.inputValue(`#${id}`);
export const visibleFields = (page) => page.$$('input[type="text"]:visible');

// The dry-mass panel with its second box open: a reference plant is chosen.
export async function openDryMatterBox(page) {
  await page.tap('#BitBtn2');
  await page.fill('#E3_1_1', '500');
  await page.tap('#BB_Berechnung_31');
  assert.ok(await page.isVisible('#GB_Trocken2'));
}

export async function openPanel(page, menu) {
  if (menu === 'BitBtn2') await openDryMatterBox(page);
  else await page.tap(`#${menu}`);
}

export async function enterFreshMassExample(page) {
  await page.tap('#BitBtn1');
  for (const [i, mass] of freshMains.entries()) await page.fill(`#E2_${i + 1}_1`, mass);
  await page.fill('#E2_3_2', '85');
  await page.fill('#E2_9_2', '40');
  await page.fill('#E2_9_3', '35');
}

export async function downloadExport(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#BB_Export')]);
  return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
}

// The part of the screen between the sticky menu bar and the bottom edge.
export async function inView(page, selector) {
  return page.evaluate((sel) => {
    const box = document.querySelector(sel).getBoundingClientRect();
    const menu = document.getElementById('Menu').getBoundingClientRect();
    return box.top >= menu.bottom && box.bottom <= window.innerHeight;
  }, selector);
}
