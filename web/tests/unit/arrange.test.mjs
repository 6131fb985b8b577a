// The arrangement that follows the screen's width (web/site/arrange.js), in
// jsdom: the controls that stand elsewhere in the window than on the phone
// swap places with the comments that mark the window's places, back and
// forth as the layout changes and never twice for one layout; the strip
// with "Probe speichern" stays right after the hints; the phone's fields
// offer the "next" key, the window's none.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { setUpArrangement } from '../../site/arrange.js';

// A panel in the phone's order: the clear button last in its box and the
// tare after the row spacing, with comments where the window has them.
const html = `<main id="F_Main">
  <div id="Menu"></div>
  <section id="Formular_A">
    <!--window:E_Tara-->
    <input type="text" class="field" id="E_Abstand" enterkeyhint="next">
    <input type="text" class="field" id="E_Tara" data-window="E_Tara" enterkeyhint="next">
    <!--window:B_Loeschen-->
    <button id="B_Berechnen"></button>
    <button id="B_Loeschen" data-window="B_Loeschen"></button>
  </section>
  <div id="Saison"></div>
  <div id="P_Hinweis" hidden></div>
</main>`;

function arrangement() {
  const { window } = new JSDOM(html);
  // jsdom has no enterKeyHint; the browsers reflect the attribute so.
  if (!('enterKeyHint' in window.HTMLElement.prototype)) {
    Object.defineProperty(window.HTMLElement.prototype, 'enterKeyHint', {
      get() { return this.getAttribute('enterkeyhint') ?? ''; },
      set(value) { this.setAttribute('enterkeyhint', value); },
    });
  }
  globalThis.document = window.document;
  globalThis.NodeFilter = window.NodeFilter;
  const root = window.document.getElementById('F_Main');
  const phone = { matches: true };
  let closed = 0;
  const page = { root, byId: (id) => window.document.getElementById(id), phone, closeNotice: () => { closed += 1; } };
  setUpArrangement(page);
  const order = () => [...root.querySelectorAll('[id]')].map((el) => el.id);
  const hints = () => [...root.querySelectorAll('input')].map((el) => el.getAttribute('enterkeyhint'));
  return { page, phone, order, hints, closed: () => closed };
}

const phoneOrder = ['Menu', 'Formular_A', 'E_Abstand', 'E_Tara', 'B_Berechnen', 'B_Loeschen', 'P_Hinweis', 'Saison'];
const windowOrder = ['Menu', 'Formular_A', 'E_Tara', 'E_Abstand', 'B_Loeschen', 'B_Berechnen', 'P_Hinweis', 'Saison'];

describe('the arrangement', () => {
  test('follows each change of layout, and only a change', () => {
    const { page, phone, order, hints, closed } = arrangement();
    const steps = [
      // [phone?, the order after arrange(), the fields' enterkeyhint, notices closed so far]
      [true, phoneOrder, ['next', 'next'], 0],
      [false, windowOrder, [null, null], 1],
      [false, windowOrder, [null, null], 2],
      [true, phoneOrder, ['next', 'next'], 2],
      [true, phoneOrder, ['next', 'next'], 2],
      [false, windowOrder, [null, null], 3],
    ];
    for (const [i, [isPhone, expected, keys, notices]] of steps.entries()) {
      phone.matches = isPhone;
      page.arrange();
      assert.deepEqual(order(), expected, `step ${i}`);
      assert.deepEqual(hints(), keys, `step ${i}`);
      assert.equal(closed(), notices, `step ${i}: the phone's notice is closed on a wide screen`);
    }
  });

  test('keeps the strip right after the hints wherever they were moved', () => {
    const { page, order } = arrangement();
    page.byId('Formular_A').prepend(page.byId('P_Hinweis'));
    page.arrange();
    assert.deepEqual(order().slice(-2), ['P_Hinweis', 'Saison']);
    assert.equal(page.byId('P_Hinweis').nextElementSibling, page.byId('Saison'));
  });
});
