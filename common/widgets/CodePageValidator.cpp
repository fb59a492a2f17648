// Editors kept to what the code page can hold.
#include "CodePageValidator.h"

#include "CellEdits.h"
#include "CodePage.h"

QValidator::State CodePageValidator::validate(QString& input, int& /*pos*/) const {
    return CodePage::CanHold(input) ? Acceptable : Invalid;
}

QValidator::State CellTextValidator::validate(QString& input, int& /*pos*/) const {
    return CellEdits::IsCellText(input) ? Acceptable : Invalid;
}
