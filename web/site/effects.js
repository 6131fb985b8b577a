// Applies the effects the core returns to the page: texts, captions, ticks,
// what is shown, the open panel, a file to save, an error, hints, the focus.
// Nothing here decides; each effect says what to change.

export function setUpEffects(page) {
  const { shell, root, byId, phone } = page;
  const panels = shell.panels();
  const menuButtons = [...byId('Menu').querySelectorAll('button')];

  function setFieldText(field, text) {
    const clean = shell.edit(field.id, text);
    if (field.value !== clean) field.value = clean;
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  // Where the device can share files (a phone sending the export to the
  // advisor), the system's share sheet gets the same bytes the download
  // would have, with the core's title naming the panel and the day.
  function save(name, bytes, title, type = 'text/csv') {
    const file = new File([bytes], name, { type });
    if (!navigator.canShare || !navigator.canShare({ files: [file] })) {
      download(name, bytes, type);
      return;
    }
    navigator.share({ files: [file], title, text: title }).catch((error) => {
      if (error.name !== 'AbortError') download(name, bytes, type);
    });
  }

  const dialog = byId('Fehler');
  let focusAfterError = null;
  // After OK the focus goes to the field the failure came from, where the
  // core knows it, else back where it was.
  function showError(message, field) {
    focusAfterError = (field && byId(field)) || document.activeElement;
    byId('Fehler_Text').textContent = message;
    dialog.showModal();
    byId('Fehler_OK').focus();
  }
  dialog.addEventListener('close', () => {
    if (!focusAfterError) return;
    focusAfterError.focus();
    if (focusAfterError.matches('input.field')) focusAfterError.select();
  });

  // Hints at entries far off the others: they stop nothing.
  const hints = document.createElement('div');
  hints.id = 'P_Hinweis';
  hints.className = 'hints';
  hints.setAttribute('role', 'status');
  root.append(hints);
  function showNotices(texts) {
    hints.replaceChildren(...texts.map((text) => Object.assign(document.createElement('p'), { textContent: text })));
    hints.hidden = texts.length === 0;
  }
  hints.hidden = true;

  // Screen readers hear what no caption says, such as the reference plant.
  const announcement = document.createElement('div');
  announcement.id = 'Ansage';
  announcement.className = 'visually-hidden';
  announcement.setAttribute('role', 'status');
  root.append(announcement);

  function markOpenPanel(panel) {
    for (const button of menuButtons) {
      if (shell.menuPanel(button.id) === panel) button.setAttribute('aria-current', 'page');
      else button.removeAttribute('aria-current');
    }
  }

  const apply = {
    // The core's text is clean already; setting a value fires no input event.
    text: (e) => {
      const field = byId(e.control);
      if (field.value !== e.text) field.value = e.text;
    },
    caption: (e) => {
      const result = byId(e.control);
      result.textContent = e.text;
    },
    // The field being typed in: the caret after what the rule kept, a selection gone.
    caret: (e) => {
      const field = byId(e.control);
      if (field.selectionStart !== e.caret || field.selectionEnd !== e.caret) field.setSelectionRange(e.caret, e.caret);
    },
    checked: (e) => {
      const box = byId(e.control);
      box.checked = e.value;
      if (e.value) announcement.textContent = box.getAttribute('aria-label');
    },
    visible: (e) => { byId(e.control).hidden = !e.value; },
    panel: (e) => {
      const changed = byId(e.control).hidden;
      for (const panel of panels) byId(panel).hidden = panel !== e.control;
      markOpenPanel(e.control);
      if (changed && phone.matches) window.scrollTo(0, 0);  // a new panel is read from its top
    },
    download: (e) => save(e.control, e.bytes, e.title),
    error: (e) => showError(e.text, e.control),
    focus: (e) => byId(e.control).focus(),
    notices: (e) => showNotices(e.texts),
    // "Rückgängig" after a clear, and its end (phone.js shows it).
    offerUndo: (e) => page.offerUndo(e.control, e.seconds),
    endUndo: () => page.hideNotice(),
  };

  function applyAll(effects) {
    for (const effect of effects) apply[effect.kind](effect);
  }

  Object.assign(page, { panels, menuButtons, setFieldText, save, showError, dialog, hints, showNotices, markOpenPanel, apply, applyAll });
}
