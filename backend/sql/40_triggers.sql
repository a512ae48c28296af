-- Triggers: server-set times, name pairs and derived columns, the parish and grant
-- rules, the directory link, the audit trail and the realtime change feed.
-- BEFORE triggers run in name order: t1 pairs, t2 derived, t3 rules, t4 stamps.

CREATE OR REPLACE FUNCTION app.raise_denied(tbl text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'new row violates row-level security policy for table "%"', tbl USING ERRCODE = '42501';
END $$;

-- A statement sent by a client (not one run inside a procedure or by maintenance SQL).
CREATE OR REPLACE FUNCTION app.is_client_statement() RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT current_user = 'authenticated' AND NOT app.is_operator()
$$;

CREATE OR REPLACE FUNCTION app.now_ms() RETURNS timestamptz
LANGUAGE sql VOLATILE AS $$ SELECT date_trunc('milliseconds', clock_timestamp()) $$;

-- The clock of synced rows' updated_at, in microseconds: pulls page by (updated_at, id) and
-- hand the time back exactly as it was sent.
CREATE OR REPLACE FUNCTION app.now_us() RETURNS timestamptz
LANGUAGE sql VOLATILE AS $$ SELECT clock_timestamp() $$;

GRANT EXECUTE ON FUNCTION app.raise_denied(text), app.is_client_statement(), app.now_ms(), app.now_us() TO authenticated;

-- updated_at is the server's clock on every write, so pull watermarks never depend on a device.
CREATE OR REPLACE FUNCTION app.stamp_synced() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := app.now_us();
  IF TG_OP = 'INSERT' THEN
    NEW.created_at := coalesce(date_trunc('milliseconds', NEW.created_at), NEW.updated_at);
    IF NEW.is_deleted AND NEW.deleted_at IS NULL THEN
      NEW.deleted_at := NEW.updated_at;
    END IF;
  ELSE
    NEW.created_at := OLD.created_at;
    -- A delete stays deleted: a client's write brings the row back only as a named restore
    -- (Prefer: restore=explicit). An edit made elsewhere before that computer saw the delete is
    -- refused, so it learns of the delete instead of undoing it. The parish's own rows come
    -- back through its setup and the operators' procedures.
    IF coalesce(OLD.is_deleted, false) AND NOT coalesce(NEW.is_deleted, false)
       AND TG_TABLE_NAME NOT IN ('parishes', 'parish_configurations')
       AND app.is_client_statement()
       AND coalesce(current_setting('app.restore', true), '') <> 'on' THEN
      RAISE EXCEPTION 'record "%" of table "%" was deleted; only a restore brings it back', OLD.id, TG_TABLE_NAME
        USING ERRCODE = 'PT410', DETAIL = 'Key (id)=(' || OLD.id || ') is deleted.',
              HINT = 'Send the row again with Prefer: restore=explicit to restore it.';
    END IF;
    IF NEW.is_deleted AND NOT coalesce(OLD.is_deleted, false)
       AND NEW.deleted_at IS NOT DISTINCT FROM OLD.deleted_at THEN
      NEW.deleted_at := NEW.updated_at;
    END IF;
    IF NOT coalesce(NEW.is_deleted, false) AND coalesce(OLD.is_deleted, false) THEN
      NEW.deleted_at := NULL;
    END IF;
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.stamp_times() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := app.now_ms();
  IF TG_OP = 'INSERT' THEN
    NEW.created_at := coalesce(date_trunc('milliseconds', NEW.created_at), NEW.updated_at);
  ELSE
    NEW.created_at := OLD.created_at;
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.stamp_created() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.created_at := coalesce(date_trunc('milliseconds', NEW.created_at), app.now_ms());
  ELSE
    NEW.created_at := OLD.created_at;
  END IF;
  RETURN NEW;
END $$;

-- Support tickets keep the zone-less creation text the program sent; only operators change the status.
CREATE OR REPLACE FUNCTION app.stamp_ticket() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := app.now_ms();
  IF TG_OP = 'UPDATE' THEN
    NEW.created_at := OLD.created_at;
    IF app.is_client_statement() THEN
      NEW.status := OLD.status;
    END IF;
  END IF;
  RETURN NEW;
END $$;

-- Local-name and remote-name columns kept in step. Arguments: pairs (local, remote).
CREATE OR REPLACE FUNCTION app.sync_names() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  n jsonb := to_jsonb(NEW);
  o jsonb;
  l text;
  r text;
  changed boolean := false;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    o := to_jsonb(OLD);
  END IF;
  FOR i IN 0 .. TG_NARGS / 2 - 1 LOOP
    l := TG_ARGV[2 * i];
    r := TG_ARGV[2 * i + 1];
    IF TG_OP = 'INSERT' THEN
      IF n -> l = 'null'::jsonb AND n -> r <> 'null'::jsonb THEN
        n := jsonb_set(n, ARRAY[l], n -> r); changed := true;
      ELSIF n -> r = 'null'::jsonb AND n -> l <> 'null'::jsonb THEN
        n := jsonb_set(n, ARRAY[r], n -> l); changed := true;
      END IF;
    ELSE
      IF (n -> l) IS NOT DISTINCT FROM (o -> l) AND (n -> r) IS DISTINCT FROM (o -> r) THEN
        n := jsonb_set(n, ARRAY[l], n -> r); changed := true;
      ELSIF (n -> r) IS NOT DISTINCT FROM (o -> r) AND (n -> l) IS DISTINCT FROM (o -> l) THEN
        n := jsonb_set(n, ARRAY[r], n -> l); changed := true;
      END IF;
    END IF;
  END LOOP;
  IF changed THEN
    NEW := jsonb_populate_record(NEW, n);
  END IF;
  RETURN NEW;
END $$;

-- Act numbers default to '' only after the pair rule had its say (a remote-name act fills the local one).
CREATE OR REPLACE FUNCTION app.derive_baptisms() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.baptism_number := coalesce(NEW.baptism_number, '');
  -- An empty minister is derived like a missing one, so names patched in later reach it too.
  IF coalesce(NEW.minister, '') = '' THEN
    NEW.minister := btrim(coalesce(NEW.priest_first_name, '') || ' ' || coalesce(NEW.priest_last_name, ''));
  END IF;
  IF NEW.place_of_baptism IS NULL THEN
    NEW.place_of_baptism := NEW.birth_place;
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.derive_confirmations() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.certificate_number := coalesce(NEW.certificate_number, '');
  NEW.series_number := coalesce(NEW.series_number, 'N/A');
  NEW.witness2 := coalesce(NEW.witness2, '');
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.derive_marriages() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.certificate_number := coalesce(NEW.certificate_number, '');
  NEW.series_number := coalesce(NEW.series_number, '');
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.derive_funerals() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.funeral_act_number := coalesce(NEW.funeral_act_number, '');
  IF NEW.deceased_name IS NULL THEN
    NEW.deceased_name := btrim(coalesce(NEW.deceased_first_name, '') || ' ' || coalesce(NEW.deceased_last_name, ''));
  END IF;
  NEW.place_of_funeral := coalesce(NEW.place_of_funeral, '');
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.derive_first_communions() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.certificate_number := coalesce(NEW.certificate_number, '');
  RETURN NEW;
END $$;

-- The UTC day of intention_date at the "HH:mm" of time (midnight without a usable time).
CREATE OR REPLACE FUNCTION app.derive_intentions() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  parts text[];
  h int := 0;
  m int := 0;
BEGIN
  IF NEW.intention_date_time IS NULL AND NEW.intention_date IS NOT NULL THEN
    parts := regexp_match(coalesce(NEW."time", ''), '^\s*(\d{1,2}):(\d{2})');
    IF parts IS NOT NULL AND parts[1]::int < 24 AND parts[2]::int < 60 THEN
      h := parts[1]::int;
      m := parts[2]::int;
    END IF;
    NEW.intention_date_time :=
      (date_trunc('day', NEW.intention_date AT TIME ZONE 'UTC') + make_interval(hours => h, mins => m)) AT TIME ZONE 'UTC';
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.family_parish(fid text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT f.parish_id FROM public.families f WHERE f.id = fid
$$;
GRANT EXECUTE ON FUNCTION app.family_parish(text) TO authenticated;

-- Family members arrive without parish_id: it comes from their family.
CREATE OR REPLACE FUNCTION app.family_member_parish() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.parish_id IS NULL THEN
    NEW.parish_id := app.family_parish(NEW.family_id);
    IF NEW.parish_id IS NULL THEN
      PERFORM app.raise_denied(TG_TABLE_NAME);
    END IF;
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.parish_rules() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.parish_id := NEW.id;
  IF TG_OP = 'INSERT' THEN
    NEW.user_id := coalesce(NEW.user_id, auth.uid());
  ELSIF NEW.user_id IS DISTINCT FROM OLD.user_id AND app.is_client_statement() THEN
    -- Ownership moves only through the operators' procedures.
    NEW.user_id := OLD.user_id;
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.configuration_rules() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  owner_id text;
BEGIN
  NEW.parish_id := NEW.id;
  IF TG_OP = 'UPDATE' THEN
    IF NEW.user_id IS DISTINCT FROM OLD.user_id AND app.is_client_statement() THEN
      NEW.user_id := OLD.user_id;
    END IF;
    RETURN NEW;
  END IF;
  IF app.is_client_statement() THEN
    IF NOT app.parish_exists(NEW.id) THEN
      -- A new parish: only the caller's own, never under another account's default id.
      IF (NEW.user_id IS NOT NULL AND NEW.user_id IS DISTINCT FROM auth.uid())
         OR app.is_foreign_default_parish(NEW.id) THEN
        PERFORM app.raise_denied(TG_TABLE_NAME);
      END IF;
      NEW.user_id := auth.uid();
      INSERT INTO public.parishes (id, name, user_id) VALUES (NEW.id, NEW.name, NEW.user_id);
    ELSE
      IF NOT app.can_write(NEW.id) THEN
        PERFORM app.raise_denied(TG_TABLE_NAME);
      END IF;
      owner_id := app.parish_owner(NEW.id);
      IF NEW.user_id IS NULL THEN
        NEW.user_id := owner_id;
      ELSIF NEW.user_id IS DISTINCT FROM owner_id THEN
        PERFORM app.raise_denied(TG_TABLE_NAME);
      END IF;
    END IF;
  ELSE
    NEW.user_id := coalesce(NEW.user_id, auth.uid());
    IF NOT app.parish_exists(NEW.id) THEN
      INSERT INTO public.parishes (id, name, user_id) VALUES (NEW.id, NEW.name, NEW.user_id);
    END IF;
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.grant_exists(uid text, pid text, lvl text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM public.user_parish_permissions g
                  WHERE g.user_id = uid AND g.parish_id = pid AND g.permission_level = lvl)
$$;
GRANT EXECUTE ON FUNCTION app.grant_exists(text, text, text) TO authenticated;

CREATE OR REPLACE FUNCTION app.grant_rules() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF app.is_client_statement() THEN
    NEW.granted_by := coalesce(NEW.granted_by, auth.uid());
    IF NEW.granted_by IS DISTINCT FROM auth.uid() THEN
      PERFORM app.raise_denied(TG_TABLE_NAME);
    END IF;
    IF NEW.permission_level = 'owner' THEN
      -- Ownership only of one's own parish, for oneself.
      IF NEW.user_id IS DISTINCT FROM auth.uid() OR app.parish_owner(NEW.parish_id) IS DISTINCT FROM auth.uid() THEN
        PERFORM app.raise_denied(TG_TABLE_NAME);
      END IF;
    ELSIF app.parish_role(NEW.parish_id) IS DISTINCT FROM 'owner' THEN
      PERFORM app.raise_denied(TG_TABLE_NAME);
    END IF;
  END IF;
  IF TG_OP = 'INSERT' AND app.grant_exists(NEW.user_id, NEW.parish_id, NEW.permission_level) THEN
    RETURN NULL; -- the same grant again: accepted, nothing changes
  END IF;
  RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION app.grant_owner() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NEW.user_id IS NOT NULL THEN
    INSERT INTO public.user_parish_permissions (user_id, parish_id, permission_level, granted_by)
    VALUES (NEW.user_id, NEW.id, 'owner', NEW.user_id)
    ON CONFLICT (user_id, parish_id) DO NOTHING;
  END IF;
  RETURN NULL;
END $$;

-- A named configuration claims the unregistered directory entry of the same name and town.
CREATE OR REPLACE FUNCTION app.link_directory() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  entry text;
BEGIN
  IF btrim(coalesce(NEW.name, '')) IN ('', 'Veru Dirudid') OR coalesce(NEW.is_deleted, false) THEN
    RETURN NULL;
  END IF;
  IF EXISTS (SELECT 1 FROM public.parishes_directory d WHERE d.registered_parish_id = NEW.id) THEN
    RETURN NULL;
  END IF;
  SELECT d.id INTO entry FROM public.parishes_directory d
   WHERE d.registered_parish_id IS NULL
     AND lower(btrim(d.name)) = lower(btrim(NEW.name))
     AND lower(btrim(coalesce(d.city, ''))) = lower(btrim(coalesce(NEW.address_city, '')))
   ORDER BY d.id LIMIT 1;
  IF entry IS NOT NULL THEN
    UPDATE public.parishes_directory d
       SET registered_parish_id = NEW.id,
           registered_user_email = (SELECT u.email FROM auth.users u
                                     WHERE u.id::text = coalesce(NEW.user_id, app.parish_owner(NEW.id))),
           is_sorvia_active = true,
           claimed_at = app.now_ms()
     WHERE d.id = entry;
  END IF;
  RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION app.audit() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  old_row jsonb := CASE WHEN TG_OP = 'INSERT' THEN NULL ELSE to_jsonb(OLD) END;
  new_row jsonb := CASE WHEN TG_OP = 'DELETE' THEN NULL ELSE to_jsonb(NEW) END;
BEGIN
  INSERT INTO public.audit_logs (parish_id, user_id, user_email, action, affected_table, record_id,
                                 old_values, new_values, created_at)
  VALUES (coalesce(new_row ->> 'parish_id', old_row ->> 'parish_id'), auth.uid(), nullif(auth.email(), ''),
          lower(TG_OP), TG_TABLE_NAME, coalesce(new_row ->> 'id', old_row ->> 'id'), old_row, new_row, app.now_ms());
  RETURN NULL;
END $$;

-- Rows can exceed the NOTIFY payload limit, so the feed stores the change and notifies its id.
CREATE OR REPLACE FUNCTION app.capture_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  change_id bigint;
BEGIN
  INSERT INTO private.realtime_changes ("table", type, record, old_record)
  VALUES (TG_TABLE_NAME, TG_OP,
          CASE WHEN TG_OP = 'DELETE' THEN '{}'::jsonb ELSE to_jsonb(NEW) END,
          CASE WHEN TG_OP = 'INSERT' THEN '{}'::jsonb ELSE to_jsonb(OLD) END)
  RETURNING id INTO change_id;
  PERFORM pg_notify('realtime', change_id::text);
  RETURN NULL;
END $$;

REVOKE EXECUTE ON FUNCTION app.grant_owner(), app.link_directory(), app.audit(), app.capture_change() FROM PUBLIC;

DO $$
DECLARE
  t text;
  synced text[] := ARRAY['parishes','parish_configurations','priests','baptisms','confirmations','marriages','funerals',
    'first_communions','masses','mass_schedules','intention_types','intentions','families','family_members',
    'family_card_versions','family_card_people','family_card_couples','family_card_children',
    'family_card_other_residents','family_roles','family_audit_logs','offering_categories','offerings',
    'fundraising_campaigns','newsletter_campaigns'];
BEGIN
  FOREACH t IN ARRAY synced LOOP
    EXECUTE format('CREATE OR REPLACE TRIGGER t4_stamp BEFORE INSERT OR UPDATE ON public.%I
                    FOR EACH ROW EXECUTE FUNCTION app.stamp_synced()', t);
  END LOOP;
  FOREACH t IN ARRAY synced || ARRAY['module_settings','two_factor_auth'] LOOP
    EXECUTE format('ALTER TABLE public.%I REPLICA IDENTITY FULL', t);
    EXECUTE format('CREATE OR REPLACE TRIGGER t8_realtime AFTER INSERT OR UPDATE OR DELETE ON public.%I
                    FOR EACH ROW EXECUTE FUNCTION app.capture_change()', t);
  END LOOP;
  FOREACH t IN ARRAY ARRAY['campaign_milestones','user_parish_permissions','module_settings','document_settings',
                           'two_factor_auth'] LOOP
    EXECUTE format('CREATE OR REPLACE TRIGGER t4_stamp BEFORE INSERT OR UPDATE ON public.%I
                    FOR EACH ROW EXECUTE FUNCTION app.stamp_times()', t);
  END LOOP;
  FOREACH t IN ARRAY ARRAY['donor_wall_entries','donations','audit_logs','system_incidents','parish_daily_backups'] LOOP
    EXECUTE format('CREATE OR REPLACE TRIGGER t4_stamp BEFORE INSERT OR UPDATE ON public.%I
                    FOR EACH ROW EXECUTE FUNCTION app.stamp_created()', t);
  END LOOP;
  FOREACH t IN ARRAY ARRAY['baptisms','confirmations','first_communions','marriages','funerals','families',
                           'family_members','intentions','offerings'] LOOP
    EXECUTE format('CREATE OR REPLACE TRIGGER t7_audit AFTER INSERT OR UPDATE OR DELETE ON public.%I
                    FOR EACH ROW EXECUTE FUNCTION app.audit()', t);
  END LOOP;
END $$;

CREATE OR REPLACE TRIGGER t4_stamp BEFORE INSERT OR UPDATE ON public.support_tickets
  FOR EACH ROW EXECUTE FUNCTION app.stamp_ticket();

CREATE OR REPLACE TRIGGER t1_sync_names BEFORE INSERT OR UPDATE ON public.baptisms
  FOR EACH ROW EXECUTE FUNCTION app.sync_names('baptism_number', 'document_number', 'priest_title', 'minister_title',
    'priest_entries', 'minister_entries', 'priest_first_name', 'minister_first_name',
    'priest_last_name', 'minister_last_name');
CREATE OR REPLACE TRIGGER t1_sync_names BEFORE INSERT OR UPDATE ON public.confirmations
  FOR EACH ROW EXECUTE FUNCTION app.sync_names('certificate_number', 'document_number', 'bishop_performing', 'minister',
    'witness_name', 'witness1', 'date_of_confirmation', 'confirmation_date');
CREATE OR REPLACE TRIGGER t1_sync_names BEFORE INSERT OR UPDATE ON public.marriages
  FOR EACH ROW EXECUTE FUNCTION app.sync_names('certificate_number', 'document_number', 'given_by', 'minister',
    'husband_witness_name', 'groom_witness', 'wife_witness_name', 'bride_witness', 'date_of_marriage', 'marriage_date');
CREATE OR REPLACE TRIGGER t1_sync_names BEFORE INSERT OR UPDATE ON public.funerals
  FOR EACH ROW EXECUTE FUNCTION app.sync_names('funeral_act_number', 'document_number', 'priest_performing', 'minister',
    'burial_place', 'place_of_burial');
CREATE OR REPLACE TRIGGER t1_sync_names BEFORE INSERT OR UPDATE ON public.intentions
  FOR EACH ROW EXECUTE FUNCTION app.sync_names('description', 'content');

CREATE OR REPLACE TRIGGER t2_derive BEFORE INSERT OR UPDATE ON public.baptisms
  FOR EACH ROW EXECUTE FUNCTION app.derive_baptisms();
CREATE OR REPLACE TRIGGER t2_derive BEFORE INSERT OR UPDATE ON public.confirmations
  FOR EACH ROW EXECUTE FUNCTION app.derive_confirmations();
CREATE OR REPLACE TRIGGER t2_derive BEFORE INSERT OR UPDATE ON public.marriages
  FOR EACH ROW EXECUTE FUNCTION app.derive_marriages();
CREATE OR REPLACE TRIGGER t2_derive BEFORE INSERT OR UPDATE ON public.funerals
  FOR EACH ROW EXECUTE FUNCTION app.derive_funerals();
CREATE OR REPLACE TRIGGER t2_derive BEFORE INSERT OR UPDATE ON public.first_communions
  FOR EACH ROW EXECUTE FUNCTION app.derive_first_communions();
CREATE OR REPLACE TRIGGER t2_derive BEFORE INSERT OR UPDATE ON public.intentions
  FOR EACH ROW EXECUTE FUNCTION app.derive_intentions();

CREATE OR REPLACE TRIGGER t3_rules BEFORE INSERT OR UPDATE ON public.family_members
  FOR EACH ROW EXECUTE FUNCTION app.family_member_parish();
CREATE OR REPLACE TRIGGER t3_rules BEFORE INSERT OR UPDATE ON public.parishes
  FOR EACH ROW EXECUTE FUNCTION app.parish_rules();
CREATE OR REPLACE TRIGGER t3_rules BEFORE INSERT OR UPDATE ON public.parish_configurations
  FOR EACH ROW EXECUTE FUNCTION app.configuration_rules();
CREATE OR REPLACE TRIGGER t3_rules BEFORE INSERT ON public.user_parish_permissions
  FOR EACH ROW EXECUTE FUNCTION app.grant_rules();

CREATE OR REPLACE TRIGGER t5_grant_owner AFTER INSERT ON public.parishes
  FOR EACH ROW EXECUTE FUNCTION app.grant_owner();
CREATE OR REPLACE TRIGGER t6_link_directory AFTER INSERT OR UPDATE ON public.parish_configurations
  FOR EACH ROW EXECUTE FUNCTION app.link_directory();
