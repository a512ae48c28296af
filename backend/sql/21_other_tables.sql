-- Tables only the hosted side has: campaign children, grants, per-account settings,
-- support, the parish directory and the operators' records.

CREATE TABLE IF NOT EXISTS public.campaign_milestones (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  campaign_id text NOT NULL REFERENCES public.fundraising_campaigns (id) ON DELETE CASCADE,
  title text,
  description text,
  target_amount double precision,
  reward_challenge text,
  is_unlocked boolean DEFAULT false,
  unlocked_at timestamptz,
  sort_order bigint DEFAULT 0,
  created_at timestamptz,
  updated_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.donor_wall_entries (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  campaign_id text NOT NULL REFERENCES public.fundraising_campaigns (id) ON DELETE CASCADE,
  display_name text,
  message_or_intention text,
  amount double precision,
  is_anonymous boolean DEFAULT false,
  created_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.donations (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  parish_id text,
  campaign_id text,
  amount double precision,
  currency text DEFAULT 'PLN',
  donor_name text,
  created_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.user_parish_permissions (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  user_id text NOT NULL,
  parish_id text NOT NULL REFERENCES public.parishes (id),
  permission_level text NOT NULL CHECK (permission_level IN ('owner', 'editor', 'viewer')),
  granted_by text,
  created_at timestamptz,
  updated_at timestamptz,
  UNIQUE (user_id, parish_id)
);

CREATE TABLE IF NOT EXISTS public.module_settings (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  user_id text DEFAULT auth.uid(),
  modules_enabled jsonb,
  last_module_test timestamptz,
  test_device text,
  created_at timestamptz,
  updated_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.document_settings (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  user_id text DEFAULT auth.uid(),
  logo_position text,
  signature_position text,
  ls_position text,
  document_format text,
  last_document_test timestamptz,
  test_device text,
  created_at timestamptz,
  updated_at timestamptz
);

-- The second factor itself stays on the device: no secret or backup codes here.
CREATE TABLE IF NOT EXISTS public.two_factor_auth (
  user_id text PRIMARY KEY DEFAULT auth.uid(),
  is_enabled boolean DEFAULT false,
  method text DEFAULT 'totp',
  created_at timestamptz,
  updated_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.support_tickets (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  user_id text DEFAULT auth.uid(),
  user_email text,
  user_name text,
  parish_id text,
  category text,
  subject text,
  message text,
  status text DEFAULT 'nowy',
  created_at timestamp without time zone DEFAULT (now() AT TIME ZONE 'UTC'),
  updated_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.parishes_directory (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  name text,
  short_name text,
  diocese text,
  deanery text,
  city text,
  postal_code text,
  street text,
  phone text,
  email text,
  website text,
  is_sorvia_active boolean DEFAULT false,
  registered_parish_id text,
  registered_user_email text,
  claimed_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.audit_logs (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  parish_id text,
  user_id text,
  user_email text,
  action text,
  affected_table text,
  record_id text,
  old_values jsonb,
  new_values jsonb,
  metadata jsonb,
  ip_address text,
  user_agent text,
  created_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.system_incidents (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  parish_id text,
  severity text CHECK (severity IN ('info', 'warning', 'critical')),
  incident_type text,
  title text,
  details jsonb DEFAULT '{}',
  resolved boolean DEFAULT false,
  resolved_at timestamptz,
  resolved_by text,
  created_at timestamptz
);

CREATE TABLE IF NOT EXISTS public.parish_daily_backups (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  parish_id text,
  backup_date timestamptz,
  created_at timestamptz,
  storage_path text,
  size_bytes bigint,
  record_counts jsonb,
  status text,
  created_by text,
  expires_at timestamptz,
  checksum text
);

-- Internal tables, never reachable over REST.
CREATE TABLE IF NOT EXISTS private.parish_backup_payloads (
  backup_id text PRIMARY KEY,
  tables jsonb NOT NULL
);

CREATE TABLE IF NOT EXISTS private.record_locks (
  table_name text NOT NULL,
  record_id text NOT NULL,
  user_id text NOT NULL,
  session_id text NOT NULL,
  expires_at timestamptz NOT NULL,
  PRIMARY KEY (table_name, record_id)
);

CREATE TABLE IF NOT EXISTS private.agent_sessions (
  id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
  user_id text NOT NULL,
  parish_id text,
  message_count integer NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE private.agent_sessions ADD COLUMN IF NOT EXISTS message_count integer NOT NULL DEFAULT 0;

CREATE TABLE IF NOT EXISTS private.realtime_changes (
  id bigserial PRIMARY KEY,
  "table" text NOT NULL,
  type text NOT NULL,
  record jsonb NOT NULL,
  old_record jsonb NOT NULL,
  commit_timestamp timestamptz NOT NULL DEFAULT clock_timestamp()
);

CREATE TABLE IF NOT EXISTS private.storage_objects (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  bucket text NOT NULL,
  name text NOT NULL,
  mimetype text,
  size bigint NOT NULL,
  cache_control text,
  etag text,
  owner text,
  created_at timestamptz NOT NULL DEFAULT date_trunc('milliseconds', now()),
  updated_at timestamptz NOT NULL DEFAULT date_trunc('milliseconds', now()),
  last_accessed_at timestamptz NOT NULL DEFAULT date_trunc('milliseconds', now()),
  UNIQUE (bucket, name)
);

-- Act numbers: unique per parish among live rows with a number.
CREATE UNIQUE INDEX IF NOT EXISTS baptisms_parish_baptism_number_key
  ON public.baptisms (parish_id, baptism_number) WHERE baptism_number <> '' AND NOT is_deleted;
CREATE UNIQUE INDEX IF NOT EXISTS marriages_parish_certificate_number_key
  ON public.marriages (parish_id, certificate_number) WHERE certificate_number <> '' AND NOT is_deleted;
CREATE UNIQUE INDEX IF NOT EXISTS confirmations_parish_certificate_number_key
  ON public.confirmations (parish_id, certificate_number) WHERE certificate_number <> '' AND NOT is_deleted;
CREATE UNIQUE INDEX IF NOT EXISTS first_communions_parish_certificate_number_key
  ON public.first_communions (parish_id, certificate_number) WHERE certificate_number <> '' AND NOT is_deleted;
CREATE UNIQUE INDEX IF NOT EXISTS funerals_parish_funeral_act_number_key
  ON public.funerals (parish_id, funeral_act_number) WHERE funeral_act_number <> '' AND NOT is_deleted;

-- Paged pulls walk (parish, updated_at, id).
DO $$
DECLARE t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['priests','baptisms','confirmations','marriages','funerals','first_communions','masses',
    'mass_schedules','intention_types','intentions','families','family_members','family_card_versions','family_card_people',
    'family_card_couples','family_card_children','family_card_other_residents','family_roles','family_audit_logs',
    'offering_categories','offerings','fundraising_campaigns','newsletter_campaigns']
  LOOP
    EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON public.%I (parish_id, updated_at, id)', t || '_pull_idx', t);
  END LOOP;
END $$;
CREATE INDEX IF NOT EXISTS user_parish_permissions_user_idx ON public.user_parish_permissions (user_id);
CREATE INDEX IF NOT EXISTS parishes_user_idx ON public.parishes (user_id);
CREATE INDEX IF NOT EXISTS parish_configurations_user_idx ON public.parish_configurations (user_id);
CREATE INDEX IF NOT EXISTS family_members_family_idx ON public.family_members (family_id);
CREATE INDEX IF NOT EXISTS campaign_milestones_campaign_idx ON public.campaign_milestones (campaign_id);
CREATE INDEX IF NOT EXISTS donor_wall_entries_campaign_idx ON public.donor_wall_entries (campaign_id);
