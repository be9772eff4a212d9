-- The audit log: every change to employees, users, header values and periods, and each
-- change of the export marks as one entry. The program only adds rows to it. Fecha is local
-- time, AAAA-MM-DD HH:MM:SS; Fila the row's identity (empty for a change of marks); a
-- password's Antes and Despues read "(oculta)".
CREATE TABLE Bitacora (
    IdBitacora INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha TEXT NOT NULL,
    Quien TEXT NOT NULL,
    Tabla TEXT NOT NULL,
    Fila TEXT,
    Campo TEXT,
    Antes TEXT,
    Despues TEXT
);
CREATE INDEX Bitacora_Fecha ON Bitacora (Fecha);

-- What each user may do: administrador, capturista or consulta. A new user may only read
-- until an administrator says otherwise; every user of an older store is an administrator.
ALTER TABLE Usuarios ADD COLUMN Rol TEXT NOT NULL DEFAULT 'consulta';
UPDATE Usuarios SET Rol = 'administrador';
