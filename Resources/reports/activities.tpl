<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="Activity Listing">
<meta name="report-description" content="Every activity with its dates, durations and floats, sorted by ID, with its relationships.">
<title>{{project_title}} - Activity Listing</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>Activity Listing</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
{{TABLE:x-activity-table=columns[id, description, original-duration, early-start, early-finish, total-float], pred-succ}}
</body>
</html>
