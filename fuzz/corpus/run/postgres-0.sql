CREATE TABLE public.categories (
    id integer NOT NULL,
    parent_id integer,
    slug character varying(64) NOT NULL,
    title character varying(255) NOT NULL
);
