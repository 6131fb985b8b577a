// Hands the window's input, clicks, ticks and Enter/Esc keys to the core's
// WebShell and applies what it returns, with the phone's help after a
// calculation or a clear.

export function setUpControls(page) {
  const { shell, root, phone } = page;
  const openButton = 'BB_Oeffnen';

  // The field's view and its records, loaded on the first tap on one of
  // its buttons, or once the page is idle where the device holds records
  // already, so that an advisor's season is read before "Felder" is
  // tapped. A page without records neither fetches nor reads them.
  let fields = null;
  const loadFields = () => {
    if (!fields) fields = import('./fields.js').then(({ setUpFields }) => setUpFields(page));
    return fields;
  };
  const fieldActs = { BB_Probe: 'askForField', BB_Felder: 'openFields' };
  function fieldAct(button) {
    loadFields().then((acts) => acts[fieldActs[button]](), (error) => {
      fields = null;  // the next tap tries again
      page.showError(String(error && error.message ? error.message : error));
    });
  }
  async function readRecordsEarly() {
    const known = await indexedDB.databases?.().catch(() => []);
    // A failure here is said by the tap that loads them again.
    if (known?.some((db) => db.name === 'talvenor-felder')) loadFields().catch(() => { fields = null; });
  }
  document.addEventListener('talvenor-ready', () => {
    if ('requestIdleCallback' in window) requestIdleCallback(readRecordsEarly, { timeout: 2000 });
    else setTimeout(readRecordsEarly, 1000);
  }, { once: true });

  // The session says what a tap does on the phone's layout (offering
  // "Rückgängig" after a clear) or the window's.
  function click(button) {
    const today = new Date();
    applyOutcome(shell.click(button, today.getFullYear(), today.getMonth() + 1, today.getDate(), phone.matches), button);
  }

  // After a calculation on the phone, its results are brought into view.
  function applyOutcome(effects, button) {
    page.applyAll(effects);
    page.remember();
    if (shell.buttonRole(button) === 'calculate' && phone.matches && !page.dialog.open) page.bringIntoView(effects);
  }

  // One listener each on the window for all its controls (class "n"), not
  // hundreds: a slow phone wires the page sooner.
  function wire() {
    root.addEventListener('input', (event) => {
      const el = event.target;
      if (!el.matches('input.field')) return;
      // The text the rule kept, the caret after the characters before it that stayed.
      page.applyAll(shell.type(el.id, el.value, el.selectionEnd));
      page.remember();
    });
    root.addEventListener('click', (event) => {
      const button = event.target.closest('button.n');
      if (!button) return;
      if (button.id === openButton) page.chooseFile();
      else if (button.id in fieldActs) fieldAct(button.id);
      else click(button.id);
    });
    root.addEventListener('change', (event) => {
      const box = event.target;
      if (!box.matches('input.check')) return;
      shell.tick(box.id, box.checked);
      page.remember();
    });

    // Enter and Esc as the session decides: a focused button, the panel's
    // "Berechnen" or clear button, or on the phone the next field in weighing order.
    document.addEventListener('keydown', (event) => {
      // Keys in a dialog (the error's, the field's view's) are the dialog's.
      if (document.querySelector('dialog[open]') || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      if (event.key !== 'Enter' && event.key !== 'Escape') return;
      // Enter on a focused button is the browser's click, which the click
      // handler above takes like a tap (with "Rückgängig" after a clear).
      if (event.key === 'Enter' && document.activeElement instanceof HTMLButtonElement) return;
      const focused = document.activeElement && root.contains(document.activeElement) ? document.activeElement.id : '';
      const today = new Date();
      const button = shell.keyButton(event.key, focused, phone.matches);
      const effects = shell.key(event.key, focused, phone.matches, today.getFullYear(), today.getMonth() + 1, today.getDate());
      if (effects === null) return;
      event.preventDefault();
      applyOutcome(effects, button);
    });
  }

  Object.assign(page, { click, wire });
}
