// Editors kept to what the code page can hold.
#include "CodePageValidator.h"

#include "CodePage.h"

QValidator::State CodePageValidator::validate(QString& input, int& /*pos*/) const {
    return CodePage::CanHold(input) ? Acceptable : Invalid;
}
