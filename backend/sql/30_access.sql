-- Access functions. They read the tables as their owner (no row security), with a
-- pinned search_path, and answer for the identity of the current request.

-- The two that every read policy asks once per statement are PL/pgSQL: it keeps their plans for
-- the session, where an SQL function's query is planned again for every statement that calls it.
CREATE OR REPLACE FUNCTION app.is_operator() RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RETURN coalesce((SELECT u.raw_app_meta_data ->> 'role' = 'superadmin'
                     FROM auth.users u WHERE u.id::text = auth.uid()), false);
END
$$;

-- Parishes the caller holds any role in, and those they may write.
CREATE OR REPLACE FUNCTION app.readable_parishes() RETURNS text[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RETURN (SELECT coalesce(array_agg(DISTINCT pid), '{}') FROM (
    SELECT p.id AS pid FROM public.parishes p WHERE p.user_id = auth.uid()
    UNION SELECT c.id FROM public.parish_configurations c WHERE c.user_id = auth.uid()
    UNION SELECT g.parish_id FROM public.user_parish_permissions g
           WHERE g.user_id = auth.uid() AND g.permission_level IN ('owner', 'editor', 'viewer')
  ) s);
END
$$;

CREATE OR REPLACE FUNCTION app.writable_parishes() RETURNS text[]
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(array_agg(DISTINCT pid), '{}') FROM (
    SELECT p.id AS pid FROM public.parishes p WHERE p.user_id = auth.uid()
    UNION SELECT c.id FROM public.parish_configurations c WHERE c.user_id = auth.uid()
    UNION SELECT g.parish_id FROM public.user_parish_permissions g
           WHERE g.user_id = auth.uid() AND g.permission_level IN ('owner', 'editor')
  ) s
$$;

CREATE OR REPLACE FUNCTION app.owned_parishes() RETURNS text[]
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(array_agg(DISTINCT pid), '{}') FROM (
    SELECT p.id AS pid FROM public.parishes p WHERE p.user_id = auth.uid()
    UNION SELECT c.id FROM public.parish_configurations c WHERE c.user_id = auth.uid()
    UNION SELECT g.parish_id FROM public.user_parish_permissions g
           WHERE g.user_id = auth.uid() AND g.permission_level = 'owner'
  ) s
$$;

CREATE OR REPLACE FUNCTION app.parish_role(pid text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE
    WHEN auth.uid() IS NULL OR pid IS NULL THEN NULL
    WHEN EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = pid AND p.user_id = auth.uid())
      OR EXISTS (SELECT 1 FROM public.parish_configurations c WHERE c.id = pid AND c.user_id = auth.uid())
      THEN 'owner'
    ELSE (SELECT g.permission_level FROM public.user_parish_permissions g
           WHERE g.parish_id = pid AND g.user_id = auth.uid())
  END
$$;

CREATE OR REPLACE FUNCTION app.can_read(pid text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT app.is_operator() OR app.parish_role(pid) IS NOT NULL
$$;

CREATE OR REPLACE FUNCTION app.can_write(pid text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT app.is_operator() OR coalesce(app.parish_role(pid) IN ('owner', 'editor'), false)
$$;

-- Owner named on the parish row (null when there is no such row).
CREATE OR REPLACE FUNCTION app.parish_owner(pid text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT p.user_id FROM public.parishes p WHERE p.id = pid
$$;

CREATE OR REPLACE FUNCTION app.parish_exists(pid text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM public.parishes p WHERE p.id = pid)
$$;

-- The default parish id of an account: UUID v5 in the URL namespace of "sorvia-parish:" + account id.
CREATE OR REPLACE FUNCTION app.default_parish_id(account text) RETURNS text
LANGUAGE sql IMMUTABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT extensions.uuid_generate_v5(extensions.uuid_ns_url(), 'sorvia-parish:' || account)::text
$$;

-- True when pid is the default parish id of an existing account other than the caller.
CREATE OR REPLACE FUNCTION app.is_foreign_default_parish(pid text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM auth.users u
                  WHERE app.default_parish_id(u.id::text) = pid
                    AND u.id::text IS DISTINCT FROM auth.uid())
$$;

CREATE OR REPLACE FUNCTION app.campaign_parish(cid text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT c.parish_id FROM public.fundraising_campaigns c WHERE c.id = cid
$$;

-- Parish of a register record whatever the caller may see (null: no such record).
CREATE OR REPLACE FUNCTION app.record_parish(tbl text, rid text) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE result text;
BEGIN
  IF tbl NOT IN ('baptisms', 'marriages', 'confirmations', 'funerals', 'first_communions') THEN
    RAISE EXCEPTION 'unknown register %', tbl USING ERRCODE = '22023';
  END IF;
  EXECUTE format('SELECT parish_id FROM public.%I WHERE id = $1', tbl) INTO result USING rid;
  RETURN result;
END $$;

-- Keys of an upsert chunk that already exist, whatever the caller may see; the gateway
-- then updates those it may write and refuses the others.
CREATE OR REPLACE FUNCTION app.existing_keys(tbl text, keycol text, keys jsonb) RETURNS SETOF text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_tables t WHERE t.schemaname = 'public' AND t.tablename = tbl) THEN
    RAISE EXCEPTION 'relation "public.%" does not exist', tbl USING ERRCODE = '42P01';
  END IF;
  RETURN QUERY EXECUTE format('SELECT %I::text FROM public.%I WHERE %I::text IN (SELECT jsonb_array_elements_text($1))',
                              keycol, tbl, keycol) USING keys;
END $$;

GRANT EXECUTE ON FUNCTION app.is_operator(), app.readable_parishes(), app.writable_parishes(), app.owned_parishes(),
  app.parish_role(text), app.can_read(text), app.can_write(text), app.parish_owner(text), app.parish_exists(text),
  app.default_parish_id(text), app.is_foreign_default_parish(text), app.campaign_parish(text),
  app.record_parish(text, text), app.existing_keys(text, text, jsonb) TO authenticated;

-- Instants as the REST answers carry them: UTC, "Z", milliseconds, or microseconds for a time
-- that has them (updated_at of synced rows). STABLE like to_char, so that the planner inlines it
-- instead of calling a function per value.
CREATE OR REPLACE FUNCTION app.iso(t timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN date_trunc('milliseconds', t) = t
              THEN to_char(t AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')
              ELSE to_char(t AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"') END
$$;
GRANT EXECUTE ON FUNCTION app.iso(timestamptz) TO authenticated;
