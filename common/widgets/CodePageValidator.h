// The validator that keeps editors to the code page.
#pragma once

#include <QValidator>

// Accepts only text that Windows-1251 can hold.
class CodePageValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
