#pragma once

#include "Form.h"
#include "Query.h"

namespace core {
class Frame;
class Program;
} // namespace core

namespace cases {

// The search hub: lists the clients (mode "1") or the cases (mode "2"), narrows the
// list by prefixes and opens the chosen row in its record window.
class Keres : public ui::Form {
    Q_OBJECT
public:
    Keres(core::Program &program, core::Frame &frame);

    // The record source of the grid as it stands: what a record window opens its
    // recordset on, with its bound values.
    db::Query forrasQuery() const { return m_sqlstr; }
    // The key of the row chosen last (hidden box ksorsz).
    QString ksorsz() const;

    void szukites();

private:
    core::Program &m_program;
    core::Frame &m_frame;
    db::Query m_sqlstr;
};

} // namespace cases
