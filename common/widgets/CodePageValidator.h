// The validators that keep editors to the code page.
#pragma once

#include <QValidator>

// Accepts only text that Windows-1251 can hold.
class CodePageValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The grid's cell editors: one line the code page can hold (CellEdits::IsCellText), so that a
// block of cells is pasted into the grid, never into one cell.
class CellTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
