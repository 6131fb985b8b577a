// A dialog that asks for a field's name, typed or chosen from the list of
// fields (a datalist the page fills from the core's rows as it opens).
// `done` takes the name once confirmed and returns false when the act
// failed (its error is shown; the focus stays there); `after` puts the
// focus back.
import { element } from './elements.js';

export function fieldNameDialog({ word, names, fillNames }, { dialogId, inputId, prompt, confirmId, cancelId, enterKeyHint }, done, after) {
  const input = element('input', { id: inputId, type: 'text', autocomplete: 'off' });
  if (enterKeyHint) input.enterKeyHint = enterKeyHint;
  input.setAttribute('list', names.id);
  const dialog = element('dialog', { id: dialogId, className: 'fields-dialog' }, [
    element('form', { method: 'dialog' }, [
      element('label', { htmlFor: inputId, textContent: word(prompt) }),
      input,
      element('div', { className: 'fields-actions' }, [
        element('button', { id: confirmId, className: 'button', value: 'ok', textContent: word('Save') }),
        element('button', { id: cancelId, className: 'button', value: 'cancel', type: 'button', textContent: word('Cancel') }),
      ]),
    ]),
  ]);
  dialog.querySelector(`#${cancelId}`).addEventListener('click', () => dialog.close('cancel'));
  dialog.addEventListener('close', () => {
    if (dialog.returnValue === 'ok' && done(input.value) === false) return;
    after();
  });
  function ask() {
    fillNames();
    input.value = '';
    dialog.returnValue = '';
    dialog.showModal();
    input.focus();
  }
  return { dialog, ask };
}
