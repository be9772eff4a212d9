#include "plataforma/DireccionPg.h"

#include "plataforma/ErrorOperacion.h"

#include <QUrl>
#include <QUrlQuery>

namespace
{
[[noreturn]] void Fallar(const QString& texto, const QString& motivo)
{
    throw ErrorOperacion(QStringLiteral("La dirección de la base PostgreSQL no es válida (%1): %2")
                             .arg(motivo, texto));
}

QString Decodificar(QStringView parte)
{
    return QUrl::fromPercentEncoding(parte.toUtf8());
}
} // namespace

bool DireccionPg::Es(const QString& texto)
{
    return texto.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           texto.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

DireccionPg DireccionPg::Leer(const QString& texto)
{
    if (!Es(texto)) Fallar(texto, QStringLiteral("debe empezar con postgresql://"));
    DireccionPg d;
    QStringView resto = QStringView(texto).mid(texto.indexOf(QLatin1String("://")) + 3);
    QStringView consulta;
    if (const qsizetype q = resto.indexOf(QLatin1Char('?')); q >= 0) {
        consulta = resto.mid(q + 1);
        resto = resto.left(q);
    }
    if (const qsizetype b = resto.indexOf(QLatin1Char('/')); b >= 0) {
        d.base = Decodificar(resto.mid(b + 1));
        resto = resto.left(b);
    }
    if (const qsizetype a = resto.lastIndexOf(QLatin1Char('@')); a >= 0) {
        const QStringView usuario = resto.left(a);
        if (usuario.contains(QLatin1Char(':')))
            Fallar(QStringLiteral("postgresql://…"),
                   QStringLiteral("la contraseña no va en la dirección; use ~/.pgpass o "
                                  "PGPASSWORD"));
        d.usuario = Decodificar(usuario);
        resto = resto.mid(a + 1);
    }
    // A host may be a bracketed IPv6 address, whose colons are not the port's.
    qsizetype dosPuntos = resto.lastIndexOf(QLatin1Char(':'));
    if (dosPuntos >= 0 && resto.lastIndexOf(QLatin1Char(']')) > dosPuntos) dosPuntos = -1;
    if (dosPuntos >= 0) {
        bool ok = false;
        d.puerto = resto.mid(dosPuntos + 1).toInt(&ok);
        if (!ok || d.puerto <= 0 || d.puerto > 65535)
            Fallar(texto, QStringLiteral("puerto no válido"));
        resto = resto.left(dosPuntos);
    }
    d.host = Decodificar(resto);
    if (d.host.startsWith(QLatin1Char('[')) && d.host.endsWith(QLatin1Char(']')))
        d.host = d.host.mid(1, d.host.size() - 2);
    if (!consulta.isEmpty()) {
        const QUrlQuery parametros(consulta.toString());
        for (const auto& [clave, valor] : parametros.queryItems(QUrl::FullyDecoded)) {
            if (clave == QLatin1String("sslmode"))
                d.sslmode = valor;
            else if (clave == QLatin1String("host"))
                d.host = valor;
            else if (clave == QLatin1String("port")) {
                bool ok = false;
                d.puerto = valor.toInt(&ok);
                if (!ok || d.puerto <= 0 || d.puerto > 65535)
                    Fallar(texto, QStringLiteral("puerto no válido"));
            } else if (clave == QLatin1String("user"))
                d.usuario = valor;
            else if (clave == QLatin1String("dbname"))
                d.base = valor;
            else if (clave == QLatin1String("password"))
                Fallar(QStringLiteral("postgresql://…"),
                       QStringLiteral("la contraseña no va en la dirección; use ~/.pgpass o "
                                      "PGPASSWORD"));
            else
                Fallar(texto, QStringLiteral("parámetro desconocido «%1»").arg(clave));
        }
    }
    static const QStringList modos{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!d.sslmode.isEmpty() && !modos.contains(d.sslmode))
        Fallar(texto, QStringLiteral("sslmode desconocido «%1»").arg(d.sslmode));
    if (d.base.isEmpty()) Fallar(texto, QStringLiteral("falta el nombre de la base"));
    return d;
}

QString DireccionPg::Texto() const
{
    const bool socket = host.startsWith(QLatin1Char('/'));
    QString t = QStringLiteral("postgresql://");
    if (!usuario.isEmpty())
        t += QString::fromUtf8(QUrl::toPercentEncoding(usuario)) + QLatin1Char('@');
    if (!socket)
        t += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (puerto) t += QLatin1Char(':') + QString::number(puerto);
    t += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(base));
    QStringList parametros;
    if (socket) parametros << QStringLiteral("host=") + host;
    if (!sslmode.isEmpty()) parametros << QStringLiteral("sslmode=") + sslmode;
    if (!parametros.isEmpty()) t += QLatin1Char('?') + parametros.join(QLatin1Char('&'));
    return t;
}
