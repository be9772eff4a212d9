#pragma once

#include <QString>

// The SQL that differs between the store's two engines, one method per difference, so that
// the code above the connection writes one statement for both (TConexion::Dialecto). Each
// method gives a piece of text to put in a statement; values are still bound, never written
// in. Aliases and names passed in are the caller's plain identifiers.
class Dialecto
{
public:
    virtual ~Dialecto() = default;

    // The file's (SQLite) and the server's (PostgreSQL).
    static const Dialecto& Archivo();
    static const Dialecto& Servidor();

    // The statement that opens a group of writes: on the file it takes the write lock up
    // front, so that a writer waits for another program's group rather than failing at its
    // first write.
    virtual QString IniciarGrupo() const = 0;
    // The statement that opens a read from one snapshot (LecturaUnica).
    virtual QString IniciarLectura() const = 0;
    // The query whose one value is the identity the last INSERT of the connection gave.
    virtual QString UltimaIdentidad() const = 0;
    // An INSERT that gives the new row's clave as its one row where the engine returns it
    // that way; elsewhere the statement stays as it is and the driver's last insert id tells
    // the key.
    virtual QString InsercionConClave(const QString& insercion, const QString& clave) const = 0;

    // expr as a text compared without regard to case with a column that compares so (the
    // file's NOCASE columns, the server's citext ones).
    virtual QString SinMayusculas(const QString& expr) const = 0;
    // The condition that columna equals a bound text (?) for every letter without regard to
    // case; texto is that value, which tells whether the column's own index serves.
    virtual QString IgualSinMayusculas(const QString& columna, const QString& texto) const = 0;
    // The texts of a JSON array bound as one value (?), as a subquery for IN: each compares
    // with a key column without regard to case.
    virtual QString ElementosJson() const = 0;
    // expr LIKE a bound pattern (?, with \ as its escape character), without regard to case
    // for every letter.
    virtual QString Parecido(const QString& expr) const = 0;
    // The text of expr without accents (Acentos).
    virtual QString SinAcentos(const QString& expr) const = 0;
    // The statement that keeps every other writer of tabla (not its readers) waiting until
    // the group ends; empty where the group's own lock already does (the file's).
    virtual QString BloquearEscritores(const QString& tabla) const = 0;
    // The query whose one value is the rowid the last row inserted into tabla (a table
    // without an identity of its own) took on this connection.
    virtual QString UltimoRowid(const QString& tabla) const = 0;
    // A bound value (?N) given the server's type tipo, as an assignment to a column of that
    // type converts it; the file's columns convert by their own declared types.
    virtual QString Convertir(const QString& valor, const QString& tipo) const = 0;
    // a equals b, a null equalling a null.
    virtual QString IgualesONulos(const QString& a, const QString& b) const = 0;
    // expr, a number or a text, as a text.
    virtual QString ComoTexto(const QString& expr) const = 0;
    // The text of expr with zeros before it up to ancho characters; a longer one stays whole.
    virtual QString CerosIzquierda(const QString& expr, int ancho) const = 0;
    // Whether the employee search reads a page at a time from the texts table the server's
    // triggers keep (EmpleadosTextos); the file's own index answers a whole search at once.
    virtual bool BuscaPorPaginas() const = 0;
    // Whether a field of whole numbers keeps a text written into it as it is (the file's
    // columns take any value); the server's refuses it.
    virtual bool NumeroGuardaTexto() const = 0;

    // Whether a connection keeps triggers of its own that go with it (the file's temporary
    // ones); the server's are the schema's, the same for every connection.
    virtual bool DisparadoresPropios() const = 0;
    // The statement that sets valtiner.<nombre> to a bound text (?) until the transaction
    // ends, for the schema's triggers to read; empty where no trigger reads one.
    virtual QString AjusteDelGrupo(const QString& nombre) const = 0;

    // Each row of one table joined with the first row of another (by its identity) whose
    // key, a text that compares without regard to case, equals an expression over the row;
    // with nulls when none does. The rows come in the rowid order of the first table.
    struct UnionPrimera {
        QString columnas;  // the SELECT list, over b (the row) and e (the row joined)
        QString tabla;     // alias b
        QString filtro;    // condition over b, its values bound
        QString otra;      // alias e
        QString clave;     // e's key
        QString valor;     // the expression over b that e's key must equal
        QString identidad; // e's identity: the first match is the one with the smallest
    };
    virtual QString UnirPrimera(const UnionPrimera& u) const = 0;
};
