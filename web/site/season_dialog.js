// The season's file asks which fields it holds: every field ticked at
// first; "Alle Felder" ticks all, or none when all are, and shows
// part-ticked while some are; with none ticked there is nothing to export.
// `save` takes the core's file of the fields ticked, `after` puts the focus
// back.
import { element } from './elements.js';

export function seasonFieldsDialog({ shell, word, save, after }) {
  const choices = element('fieldset', { className: 'season-fields' });
  const exportButton = element('button', { id: 'Saison_Exportieren', className: 'button', value: 'ok', textContent: word('Export') });
  const cancel = element('button', { id: 'Saison_Abbrechen', className: 'button', value: 'cancel', type: 'button', textContent: word('Cancel') });
  const dialog = element('dialog', { id: 'Saison_Dialog', className: 'fields-dialog' }, [
    element('form', { method: 'dialog' }, [choices, element('div', { className: 'fields-actions' }, [exportButton, cancel])]),
  ]);
  const everyField = element('input', { type: 'checkbox', id: 'Saison_Alle' });
  const boxes = () => [...choices.querySelectorAll('input[value]')];
  const ticked = () => boxes().filter((box) => box.checked).map((box) => box.value);
  function showTicked() {
    const count = ticked().length;
    everyField.checked = count > 0 && count === boxes().length;
    everyField.indeterminate = count > 0 && count < boxes().length;
    exportButton.disabled = count === 0;
  }
  choices.addEventListener('change', (event) => {
    if (event.target === everyField) {
      const all = ticked().length < boxes().length;
      for (const box of boxes()) box.checked = all;
    }
    showTicked();
  });
  cancel.addEventListener('click', () => dialog.close('cancel'));
  dialog.addEventListener('close', () => {
    if (dialog.returnValue === 'ok') save(shell.seasonCsv(ticked()));
    after();
  });
  function ask() {
    choices.replaceChildren(
      element('legend', { textContent: word('SeasonFields') }),
      element('label', { className: 'season-field season-all' }, [everyField, element('span', { textContent: word('AllFields') })]),
      ...shell.fieldRows().map((row) => element('label', { className: 'season-field' }, [
        element('input', { type: 'checkbox', value: row.fieldId, checked: true }),
        element('span', { textContent: row.name }),
      ])),
    );
    showTicked();
    dialog.returnValue = '';
    dialog.showModal();
    exportButton.focus();
  }
  return { dialog, ask };
}
