// The phone's own help around the core's answers: the results a
// calculation wrote scrolled fully into view with their margin,
// "Rückgängig" offered after a clear, and a way back to the menu bar. (The next field for "Weiter" is the core's.)

export function setUpPhone(page) {
  const { shell, root, byId } = page;

  // The results a calculation wrote, with their boxes, fully between the
  // menu bar and the bottom of the screen; else the box it opened.
  function bringIntoView(effects) {
    const shown = (kind) => effects.filter((e) => e.kind === kind && (kind !== 'visible' || e.value)).map((e) => byId(e.control));
    const results = shown('caption');
    let blocks = results.map((el) => el.closest('.box:not([id])') || el.closest('.pair') || el);
    if (!blocks.length) blocks = shown('visible');
    if (!blocks.length) return;
    // The margin line below a yield belongs to it: read together.
    const panelsShown = new Set(results.map((el) => el.closest('[id^="Formular_"]')));
    for (const id of shell.marginLines()) {
      const line = byId(id);
      if (line && line.textContent && line.getClientRects().length && panelsShown.has(line.closest('[id^="Formular_"]'))) blocks.push(line);
    }
    // Hints below the panel are about these results: read with them.
    if (!page.hints.hidden) blocks.push(page.hints);
    const rects = blocks.map((el) => el.getBoundingClientRect());
    const top = Math.min(...rects.map((r) => r.top));
    const bottom = Math.max(...rects.map((r) => r.bottom));
    const margin = 8;
    const ceiling = byId('Menu').getBoundingClientRect().bottom + margin;
    let by = Math.max(0, bottom - (window.innerHeight - margin));
    if (top - by < ceiling || bottom < ceiling) by = top - ceiling;
    window.scrollBy({ top: by, behavior: 'instant' });
    // "Zum Menü", shown now that the menu is out of view, stands below them
    // and, where the screen has room, below "Probe speichern" and "Felder"
    // too, the next taps after a result.
    showWayBack();
    if (toMenu.hidden) return;
    const backTop = toMenu.getBoundingClientRect().top - margin;
    const strip = byId('Saison');
    const stripBottom = strip ? strip.getBoundingClientRect().bottom : -Infinity;
    for (const lowest of [Math.max(bottom - by, stripBottom), bottom - by]) {
      const over = lowest - backTop;
      if (over <= 0) return;
      if (top - by - over >= ceiling) {
        window.scrollBy({ top: over, behavior: 'instant' });
        return;
      }
    }
  }

  // On a short screen the menu bar goes with the page, and a long panel
  // leaves it many swipes up: "Zum Menü" at the thumb brings it back. Only
  // while the menu is out of view, and not while a field is being typed in
  // or the offer to undo a clear stands there.
  const toMenu = document.createElement('button');
  toMenu.type = 'button';
  toMenu.id = 'Zum_Menue';
  toMenu.className = 'button to-menu';
  toMenu.textContent = shell.text('ToMenu');
  toMenu.hidden = true;
  document.body.append(toMenu);
  function showWayBack() {
    const typing = document.activeElement instanceof HTMLInputElement && root.contains(document.activeElement);
    const hide = !page.phone.matches || typing || undoOffered() || byId('Menu').getBoundingClientRect().bottom > 0;
    if (toMenu.hidden !== hide) toMenu.hidden = hide;
  }
  toMenu.addEventListener('click', () => {
    window.scrollTo({ top: 0, behavior: 'instant' });
    // The keyboard goes on from the open panel's menu button.
    (byId('Menu').querySelector('[aria-current]') || byId('Menu').querySelector('button')).focus({ preventScroll: true });
    showWayBack();
  });
  let wayBackFrame = 0;
  const showWayBackSoon = () => {
    if (!wayBackFrame) wayBackFrame = requestAnimationFrame(() => { wayBackFrame = 0; showWayBack(); });
  };
  for (const type of ['scroll', 'resize']) window.addEventListener(type, showWayBackSoon, { passive: true });
  document.addEventListener('focusin', showWayBackSoon);
  document.addEventListener('focusout', showWayBackSoon);

  // After a clear on the phone, "Rückgängig" brings back what the panel held.
  const notice = document.createElement('div');
  notice.id = 'Hinweis';
  notice.className = 'notice';
  notice.setAttribute('role', 'status');
  root.append(notice);
  let undoTimer = 0;

  function hideNotice() {
    clearTimeout(undoTimer);
    notice.textContent = '';
    showWayBackSoon();
  }

  // The session keeps what the clear took until the offer is over, and says so.
  function closeNotice() {
    page.applyAll(shell.forgetUndo());
  }

  const undoOffered = () => Boolean(notice.textContent);

  // The session's offer: for so many seconds unused, the focus back on the
  // clear button after the undo.
  function offerUndo(clearButton, seconds) {
    // A second tap on the clear button changes nothing: the session's
    // "Rückgängig" still brings back what the first one cleared.
    hideNotice();
    const text = document.createElement('span');
    text.textContent = shell.text('Cleared');
    const undo = document.createElement('button');
    undo.type = 'button';
    undo.id = 'BB_Rueckgaengig';
    undo.className = 'button';
    undo.textContent = shell.text('Undo');
    undo.addEventListener('click', () => {
      page.applyAll(shell.undoClear());
      page.remember();
      byId(clearButton).focus();
    });
    notice.append(text, undo);
    showWayBack();
    const expire = () => {
      // Not while it has the focus.
      if (notice.contains(document.activeElement)) undoTimer = setTimeout(expire, 5000);
      else closeNotice();
    };
    undoTimer = setTimeout(expire, seconds * 1000);
  }

  Object.assign(page, { bringIntoView, closeNotice, hideNotice, offerUndo, undoOffered });
}
