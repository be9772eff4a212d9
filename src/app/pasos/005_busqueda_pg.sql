-- The employee search on the server (FiltroEmpleados::Pagina): each employee's number and
-- full name as the search compares them, without accents and in lower case, kept by
-- triggers in a narrow table of their own, with an index of the pieces of three characters
-- each one holds. The table is derived: it is never copied, the triggers fill it as the
-- employees arrive, and the index is built over it once the rows are in.

-- NumEmp, a character 1 and the full name as the lists show it, without accents, in lower
-- case: a text without blanks or characters 1 lies in it exactly when it lies in one field.
-- Most names are plain ASCII, which translate() would only read through.
CREATE OR REPLACE FUNCTION texto_busqueda(text, text, text, text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$SELECT lower(CASE WHEN octet_length(coalesce($1, '') || coalesce($2, '') || coalesce($3, '') || coalesce($4, '')) = length(coalesce($1, '') || coalesce($2, '') || coalesce($3, '') || coalesce($4, ''))
        THEN coalesce($1, '') || chr(1) || trim(coalesce($2, '')) || ' ' || coalesce($3, '') || ' ' || coalesce($4, '')
        ELSE translate(coalesce($1, '') || chr(1) || trim(coalesce($2, '')) || ' ' || coalesce($3, '') || ' ' || coalesce($4, ''), 'ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝŠŽŸàáâãäåçèéêëìíîïñòóôõöùúûüýÿšž', 'AAAAAACEEEEIIIINOOOOOUUUUYSZYaaaaaaceeeeiiiinooooouuuuyysz') END)$$;

-- What the index keeps of a text: the three characters that start at each of its places,
-- of the text followed by two characters 1, so that every piece of one or two characters
-- also starts one of them.
CREATE OR REPLACE FUNCTION piezas_busqueda(text) RETURNS tsvector
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
    $$SELECT array_to_tsvector(ARRAY(SELECT substr($1 || chr(1) || chr(1), i, 3) FROM generate_series(1, length($1)) AS i))$$;

-- A piece quoted as a query writes it.
CREATE OR REPLACE FUNCTION pieza_buscada(text) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
    $$SELECT '''' || replace(replace($1, '\', '\\'), '''', '''''') || ''''$$;

-- What a searched text needs: of one or two characters, a piece that starts with it; of
-- three or more, its pieces of three at the places asked for ($2, from 1), or every one
-- when none is asked for or none of those places is in the text.
CREATE OR REPLACE FUNCTION piezas_buscadas(text, integer[]) RETURNS tsquery
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
    $$SELECT CAST(CASE WHEN length($1) < 3 THEN pieza_buscada($1) || ':*' ELSE coalesce((SELECT string_agg(DISTINCT pieza_buscada(substr($1, i, 3)), ' & ') FROM generate_series(1, length($1) - 2) AS i WHERE i = ANY ($2)), (SELECT string_agg(DISTINCT pieza_buscada(substr($1, i, 3)), ' & ') FROM generate_series(1, length($1) - 2) AS i)) END AS tsquery)$$;

CREATE TABLE IF NOT EXISTS EmpleadosTextos (
    IdEmpleado bigint PRIMARY KEY,
    Texto text COLLATE "C" NOT NULL
);

-- A load's rows arrive in one statement: their texts are written in one.
CREATE OR REPLACE FUNCTION empleadostextos_alta() RETURNS trigger LANGUAGE plpgsql AS
    'BEGIN
        INSERT INTO EmpleadosTextos (IdEmpleado, Texto)
            SELECT IdEmpleado, texto_busqueda(CAST(NumEmp AS text), Nombres, Apaterno, Amaterno)
            FROM nuevas;
        RETURN NULL;
    END';

CREATE OR REPLACE FUNCTION empleadostextos_baja() RETURNS trigger LANGUAGE plpgsql AS
    'BEGIN
        DELETE FROM EmpleadosTextos t USING borradas b WHERE t.IdEmpleado = b.IdEmpleado;
        RETURN NULL;
    END';

-- Rows that move their identities in one statement may take each other's: an old identity
-- that another row holds by now keeps its text.
CREATE OR REPLACE FUNCTION empleadostextos_cambio() RETURNS trigger LANGUAGE plpgsql AS
    'BEGIN
        IF OLD.IdEmpleado <> NEW.IdEmpleado THEN
            DELETE FROM EmpleadosTextos WHERE IdEmpleado = OLD.IdEmpleado AND NOT EXISTS
                (SELECT 1 FROM Empleados WHERE IdEmpleado = OLD.IdEmpleado);
        END IF;
        INSERT INTO EmpleadosTextos (IdEmpleado, Texto)
            VALUES (NEW.IdEmpleado, texto_busqueda(CAST(NEW.NumEmp AS text), NEW.Nombres,
                                                   NEW.Apaterno, NEW.Amaterno))
            ON CONFLICT (IdEmpleado) DO UPDATE SET Texto = EXCLUDED.Texto;
        RETURN NULL;
    END';

-- CREATE OR REPLACE: the script's statements are told apart as the file's are, where a
-- plain CREATE TRIGGER runs to its END.
CREATE OR REPLACE TRIGGER EmpleadosTextos_alta AFTER INSERT ON Empleados
    REFERENCING NEW TABLE AS nuevas FOR EACH STATEMENT EXECUTE FUNCTION empleadostextos_alta();
CREATE OR REPLACE TRIGGER EmpleadosTextos_baja AFTER DELETE ON Empleados
    REFERENCING OLD TABLE AS borradas FOR EACH STATEMENT EXECUTE FUNCTION empleadostextos_baja();
-- Only a change of what the search compares rewrites the text (a load of the SIRI rewrites
-- every employee, mostly the same names).
CREATE OR REPLACE TRIGGER EmpleadosTextos_cambio
    AFTER UPDATE OF IdEmpleado, NumEmp, Nombres, Apaterno, Amaterno ON Empleados FOR EACH ROW
    WHEN (OLD.IdEmpleado IS DISTINCT FROM NEW.IdEmpleado OR OLD.NumEmp IS DISTINCT FROM NEW.NumEmp
          OR OLD.Nombres IS DISTINCT FROM NEW.Nombres OR OLD.Apaterno IS DISTINCT FROM NEW.Apaterno
          OR OLD.Amaterno IS DISTINCT FROM NEW.Amaterno)
    EXECUTE FUNCTION empleadostextos_cambio();

INSERT INTO EmpleadosTextos (IdEmpleado, Texto)
    SELECT IdEmpleado, texto_busqueda(CAST(NumEmp AS text), Nombres, Apaterno, Amaterno)
    FROM Empleados
    ON CONFLICT (IdEmpleado) DO NOTHING;

DROP INDEX IF EXISTS EmpleadosTextos_Piezas;
CREATE INDEX EmpleadosTextos_Piezas ON EmpleadosTextos USING gin (piezas_busqueda(Texto));
-- The counts of the pieces that the search reads (autovacuum keeps them up to date later).
ANALYZE EmpleadosTextos;
