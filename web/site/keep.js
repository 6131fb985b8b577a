// Keeping the session on the device, through persist.js: every change
// written by the next frame, the saved session brought back at the start,
// another tab's newer state shown, and why entries are not being kept,
// while so.

export function setUpKeeping(page, saved) {
  const { shell, store, byId } = page;

  // Every change is handed over at once and written by the next frame, or
  // at once when the page goes out of sight (persist.js): a phone may end
  // the browser at any moment. The snapshot is made only for the write, so
  // a burst of keys makes one. A saved state that the core refuses (another
  // version, damaged) is dropped, and the page starts as usual.
  let savedRevision = shell.revision();
  function remember() {
    if (!store || shell.revision() === savedRevision) return;
    savedRevision = shell.revision();
    store.write(() => shell.snapshot());
  }
  let restored = [];
  if (saved !== null) {
    restored = shell.restore(saved);
    if (restored.some((effect) => effect.kind === 'error')) {
      restored = [];
      store.drop();
    }
    savedRevision = shell.revision();
  }

  // Why entries are not being kept, in the menu bar (on the phone always in
  // view, and its height keeps focused fields clear of it) until a write
  // succeeds again. Its texts come from persist.js.
  const saving = document.createElement('div');
  saving.id = 'P_Sicherung';
  saving.className = 'saving';
  saving.setAttribute('role', 'alert');
  saving.hidden = true;
  byId('Menu').append(saving);
  function showSaving() {
    const texts = store ? store.notices() : [];
    if (texts.join('\n') === [...saving.children].map((p) => p.textContent).join('\n')) return;
    saving.replaceChildren(...texts.map((text) => Object.assign(document.createElement('p'), { textContent: text })));
    saving.hidden = texts.length === 0;
  }

  // Another tab's newer state, shown here as a restore shows it and not
  // written back. The field being typed in keeps the focus and, where its
  // text allows, the caret.
  function adopt(text) {
    const effects = shell.restore(text);
    if (effects.some((effect) => effect.kind === 'error')) return false;
    savedRevision = shell.revision();
    const field = document.activeElement;
    const caret = field instanceof HTMLInputElement && field.matches('input.field') ? [field.selectionStart, field.selectionEnd] : null;
    page.showNotices([]);
    for (const effect of effects) {
      const el = byId(effect.control);
      if (effect.kind === 'text' && el.value !== effect.text) el.value = effect.text;
      else if (effect.kind === 'caption' && el.textContent !== effect.text) el.textContent = effect.text;
      // The offer to undo ends: it belonged to the older state.
      else if (['panel', 'visible', 'checked', 'endUndo'].includes(effect.kind)) page.apply[effect.kind](effect);
    }
    if (caret && document.activeElement === field && (field.selectionStart !== caret[0] || field.selectionEnd !== caret[1])) {
      field.setSelectionRange(Math.min(caret[0], field.value.length), Math.min(caret[1], field.value.length));
    }
    return true;
  }

  // From now on other tabs' writes are shown here.
  function follow() {
    if (store) store.follow({ adopt, changed: showSaving, text: (key) => shell.text(key) });
  }

  // Whether the last change is on the device.
  const isSaved = () => Boolean(store) && shell.revision() === savedRevision && store.idle() && !store.failing();

  Object.assign(page, { remember, restored, follow, isSaved });
}
