// The arrangement that follows the screen's width: the controls in the
// phone's working order or the window's (for the Tab key), the phone's
// "next" key on the fields, and the sticky menu bar's height.

export function setUpArrangement(page) {
  const { root, byId, phone } = page;

  // index.html has the controls in the phone's working order (each clear
  // button last in its box, far from "Berechnen"; the dry-matter box after
  // the reference plant; its tare before the row spacing), with a comment
  // where the window has each of those. A wide screen, which places every
  // control where the window has it, gets the window's order for the Tab key.
  const comments = document.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
  const windowPlace = new Map();
  while (comments.nextNode()) windowPlace.set(comments.currentNode.data, comments.currentNode);
  const moved = [...root.querySelectorAll('[data-window]')].map((el) => [el, windowPlace.get(`window:${el.dataset.window}`)]);
  let inPhoneOrder = true;

  function swap(a, b) {
    const mark = document.createComment('');
    a.replaceWith(mark);
    b.replaceWith(a);
    mark.replaceWith(b);
  }

  // The strip with "Probe speichern" and "Felder" (index.html has it after
  // the panels): below the open panel's hints, where a thumb reaches it
  // after a calculation, and where the Tab key reaches it in the window.
  const season = byId('Saison');
  function placeSeason() {
    const hints = byId('P_Hinweis');
    // The hints move, hidden and empty at first: the strip stays put.
    if (season && hints && hints.nextElementSibling !== season) season.before(hints);
  }

  function arrange() {
    if (phone.matches !== inPhoneOrder) {
      for (const [el, place] of moved) swap(el, place);
      inPhoneOrder = phone.matches;
    }
    placeSeason();
    if (!phone.matches) page.closeNotice();
    for (const field of root.querySelectorAll('input[type="text"]')) {
      // index.html has the phone's "next" key already.
      if (phone.matches && field.enterKeyHint !== 'next') field.enterKeyHint = 'next';
      if (!phone.matches) field.removeAttribute('enterkeyhint');
    }
  }

  // The sticky menu bar's height keeps focused fields out from under it.
  function followMenuHeight() {
    new ResizeObserver(() => {
      document.documentElement.style.setProperty('--menu-height', `${byId('Menu').offsetHeight}px`);
    }).observe(byId('Menu'));
  }

  Object.assign(page, { arrange, followMenuHeight });
}
