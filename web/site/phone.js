// The phone's own help around the core's answers: the results a
// calculation wrote scrolled fully into view, and "Rückgängig" offered
// after a clear. (The next field for "Weiter" is the core's.)

export function setUpPhone(page) {
  const { shell, root, byId } = page;

  // The results a calculation wrote, with their boxes, fully between the
  // menu bar and the bottom of the screen; else the box it opened.
  function bringIntoView(effects) {
    const shown = (kind) => effects.filter((e) => e.kind === kind && (kind !== 'visible' || e.value)).map((e) => byId(e.control));
    let blocks = shown('caption').map((el) => el.closest('.box:not([id])') || el.closest('.pair') || el);
    if (!blocks.length) blocks = shown('visible');
    if (!blocks.length) return;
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
  }

  // After a clear on the phone, "Rückgängig" brings back what the panel held.
  const undoSeconds = 15;
  const notice = document.createElement('div');
  notice.id = 'Hinweis';
  notice.className = 'notice';
  notice.setAttribute('role', 'status');
  root.append(notice);
  let undoTimer = 0;

  function hideNotice() {
    clearTimeout(undoTimer);
    notice.textContent = '';
  }

  // The session keeps what the clear took until the offer is over.
  function closeNotice() {
    hideNotice();
    shell.forgetUndo();
  }

  const undoOffered = () => Boolean(notice.textContent);

  function offerUndo(clearButton) {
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
      const effects = shell.undoClear();
      closeNotice();
      page.applyAll(effects);
      page.remember();
      byId(clearButton).focus();
    });
    notice.append(text, undo);
    const expire = () => {
      // Not while it has the focus.
      if (notice.contains(document.activeElement)) undoTimer = setTimeout(expire, 5000);
      else closeNotice();
    };
    undoTimer = setTimeout(expire, undoSeconds * 1000);
  }

  Object.assign(page, { bringIntoView, closeNotice, offerUndo, undoOffered });
}
