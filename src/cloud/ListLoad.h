#pragma once

#include <QString>

// The product a cloud list is loaded for: its family and the model its presets are asked by.
struct ListProduct
{
    int family = -1;
    QString model;

    bool operator==(const ListProduct &other) const { return family == other.family && model == other.model; }
    bool operator!=(const ListProduct &other) const { return !(*this == other); }
};

// The latest load of one list (a request, or a cycle of page requests) and the product it was asked for. An answer
// is taken only while its load is the latest and that product is still the one shown.
class ListLoad
{
public:
    // Starts a load for the product; the ticket its answers carry.
    int start(const ListProduct &product)
    {
        m_product = product;
        return ++m_latest;
    }
    // No answer of a load started so far is taken: the list was asked for something else.
    void drop() { ++m_latest; }
    int latest() const { return m_latest; }
    const ListProduct &product() const { return m_product; }
    bool takes(int ticket, const ListProduct &shown) const { return ticket == m_latest && m_product == shown; }

private:
    int m_latest = 0;
    ListProduct m_product;
};
