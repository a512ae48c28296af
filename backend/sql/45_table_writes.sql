-- Which transactions wrote which table. The gateway continues a paged read after the last row
-- it sent only while no write to that table has committed since that page was read; any newer
-- write sends it back to counting rows. ENABLE ALWAYS: writes made with triggers switched off
-- (session_replication_role = replica) are noted too.

CREATE TABLE IF NOT EXISTS private.table_writes (
  xid     xid8 NOT NULL DEFAULT pg_current_xact_id(),
  "table" text NOT NULL,
  PRIMARY KEY (xid, "table")
);

CREATE OR REPLACE FUNCTION app.note_write() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  INSERT INTO private.table_writes ("table") VALUES (TG_TABLE_NAME) ON CONFLICT DO NOTHING;
  RETURN NULL;
END $$;
REVOKE EXECUTE ON FUNCTION app.note_write() FROM PUBLIC;

-- True when no write to the table committed after the snapshot was taken (as far as the
-- current snapshot sees).
CREATE OR REPLACE FUNCTION app.unchanged_since(tbl text, since pg_snapshot) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT NOT EXISTS (SELECT 1 FROM private.table_writes w
                      WHERE w.xid >= pg_snapshot_xmin(since) AND w."table" = tbl
                        AND NOT pg_visible_in_snapshot(w.xid, since))
$$;
GRANT EXECUTE ON FUNCTION app.unchanged_since(text, pg_snapshot) TO authenticated;

DO $$
DECLARE
  t text;
BEGIN
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'public' LOOP
    EXECUTE format('CREATE OR REPLACE TRIGGER t9_note_write AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON public.%I
                    FOR EACH STATEMENT EXECUTE FUNCTION app.note_write()', t);
    EXECUTE format('ALTER TABLE public.%I ENABLE ALWAYS TRIGGER t9_note_write', t);
  END LOOP;
END $$;
